/*
 * VEK_REGISTER defines a class's staticType(), whose first call runs a Builder over the class's
 * numbered declarations and keeps the resulting Type in a local static. The Builder turns a
 * declaration into an Attribute, mostly a subclass holding a pointer to member, so that code with
 * only an Entity& and an untyped key can reach the field. Keyed subclasses cast that key back to
 * the collection's own key type. Values and references are written through assign() or the
 * collection's own setters, which get the entity and the attribute's id.
 */
#pragma once

// Builds an entity class's Vek::Type from its attribute declarations. Only the source file that registers
// the class includes this, so that nobody else pays for the templates.

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "vek/Attributes.h"
#include "vek/Codec.h"
#include "vek/Type.h"

// At global scope, once for each entity class.
#define VEK_REGISTER(QualifiedName)                                                          \
  const Vek::Type& QualifiedName::staticType() {                                             \
    static const Vek::Type type = Vek::Reflection::Builder<VekSelf>().build(#QualifiedName); \
    return type;                                                                             \
  }                                                                                          \
  template <>                                                                                \
  const Vek::Type& Vek::Reflection::registered<QualifiedName> = QualifiedName::staticType()

namespace Vek::Reflection {

// VEK_REGISTER specializes this with a call to staticType(), so a type is built and can be found
// by name from static initialization on, even if nothing else asks for it.
template <class E>
extern const Type& registered;

// An attribute that is stored as an S in its entity.
template <class S>
class Stored : public Attribute {
 public:
  using Member = S Entity::*;

  Stored(Declaration declaration, Content content, Member member)
      : Attribute(declaration, content), member_(member) {}

 protected:
  // The entity must be of the class that declared the attribute, or derive from it; applying the
  // member pointer to any other object is undefined.
  S& stored(Entity& entity) const { return entity.*member_; }
  const S& stored(const Entity& entity) const { return entity.*member_; }

 private:
  Member member_;
};

template <class S>
class Keyed : public Stored<S> {
 public:
  using Stored<S>::Stored;
  using Key = typename S::Key;

  bool isKeyed() const override { return true; }
  Attribute::AnyKey parseKey(std::string_view text) const override {
    // The shared pointer hides the key's type but still destroys it as a Key. The call is
    // qualified because a plain parseKey would find this method.
    return std::make_shared<Key>(Vek::parseKey<Key>(text));
  }
  void appendKey(std::string& out, const void* key) const override { appendText(out, typed(key)); }
  void forEachKey(const Entity& entity, const std::function<void(const void*)>& visit) const override {
    // The visitor gets the address of the current entry's key, so it must copy a key that it needs
    // later.
    for (const auto& entry : this->stored(entity)) visit(&entry.key);
  }
  bool contains(const Entity& entity, const void* key) const override {
    return this->stored(entity).contains(typed(key));
  }
  void del(Entity& entity, const void* key) const override {
    this->stored(entity).del(entity, this->id(), typed(key));
  }

 protected:
  // Nothing checks the cast: the pointer must be to this collection's own Key type, as those from
  // parseKey() and forEachKey() are.
  static const Key& typed(const void* key) { return *static_cast<const Key*>(key); }
};

// Changes its own copy, so a literal that is rejected with an exception leaves the stored value as
// it was.
template <class T>
T withLiteral(T value, const Literal& literal) {
  assignLiteral(value, literal);
  return value;
}

// A Ptr<const T> cannot become a Ptr<Entity>, so the const is cast away here.
template <class T>
Ptr<Entity> writable(const Ptr<T>& entity) {
  return const_cast<std::remove_const_t<T>*>(entity.get());
}

template <class T>
class Value : public Stored<T> {
 public:
  using Stored<T>::Stored;

  // Tries the literal on a default T and drops the result; only the exception matters.
  void checkValue(const Literal& literal) const override { withLiteral(T(), literal); }
  void valueIs(Entity& entity, const void*, const Literal& literal) const override {
    assign(entity, this->id(), this->stored(entity), withLiteral(this->stored(entity), literal));
  }
  void appendValue(std::string& out, const Entity& entity, const void*) const override {
    appendJson(out, this->stored(entity));
  }
};

template <class K, class V>
class Values : public Keyed<Collection<K, V>> {
 public:
  using Keyed<Collection<K, V>>::Keyed;

  void checkValue(const Literal& literal) const override { withLiteral(V(), literal); }
  void valueIs(Entity& entity, const void* key, const Literal& literal) const override {
    auto& values = this->stored(entity);
    values.is(entity, this->id(), this->typed(key), withLiteral(values.get(this->typed(key)), literal));
  }
  void appendValue(std::string& out, const Entity& entity, const void* key) const override {
    if (const V* value = this->stored(entity).find(this->typed(key))) {
      appendJson(out, *value);
    } else {
      out += "null";
    }
  }
};

template <class T>
class Reference : public Stored<Ptr<T>> {
 public:
  using Stored<Ptr<T>>::Stored;

  const Type& entityType() const override { return T::staticType(); }
  Ptr<Entity> entity(const Entity& entity, const void*) const override {
    return writable(this->stored(entity));
  }
  void entityIs(Entity& entity, const void*, const Ptr<Entity>& target) const override {
    assign(entity, this->id(), this->stored(entity), dynamicCast<T>(target));
  }
};

// Holds what both kinds of entity collection share. They differ in how an entity is entered, so
// entityIs() is left to References and Entries.
template <class S, class T>
class KeyedEntities : public Keyed<S> {
 public:
  using Keyed<S>::Keyed;

  const Type& entityType() const override { return T::staticType(); }
  Ptr<Entity> entity(const Entity& entity, const void* key) const override {
    return writable(this->stored(entity).get(this->typed(key)));
  }
};

template <class K, class T>
class References : public KeyedEntities<Collection<K, Ptr<T>>, T> {
 public:
  using KeyedEntities<Collection<K, Ptr<T>>, T>::KeyedEntities;

  void entityIs(Entity& entity, const void* key, const Ptr<Entity>& target) const override {
    this->stored(entity).is(entity, this->id(), this->typed(key), dynamicCast<T>(target));
  }
};

template <class K, class T>
class Entries : public KeyedEntities<EntityCollection<K, T>, T> {
 public:
  using KeyedEntities<EntityCollection<K, T>, T>::KeyedEntities;

  // The entry is made from its key but entered nowhere, which leaves the caller room to set its
  // arguments before entityIs() adopts it. Pass the same key to both.
  Ptr<Entity> newEntry(const void* key) const override { return make<T>(this->typed(key)); }
  void entityIs(Entity& entity, const void* key, const Ptr<Entity>& target) const override {
    this->stored(entity).adopt(entity, this->id(), this->typed(key), dynamicCast<T>(target));
  }
};

template <class T>
class Owned : public Stored<Child<T>> {
 public:
  using Stored<Child<T>>::Stored;

  // The key is ignored, since a child is no collection.
  void del(Entity& entity, const void*) const override { this->stored(entity).del(); }
  void hasNotificationActiveIs(Entity& entity, bool active) const override {
    this->stored(entity).hasNotificationActiveIs(active);
  }
};

// Each declaration of E calls the operation named after its kind.
template <class E>
class Builder {
  using Content = Attribute::Content;
  using Declaration = Attribute::Declaration;

 public:
  Type build(std::string_view name) {
    constexpr AttributeId count = decltype(E::vekAttributeCount(MostAttributes()))::value;
    // Only the ids that E adds to its base's are described; Type's constructor puts the inherited
    // attributes in front of them.
    describe<E::VekBaseCount::value, count>();
    // The Type must be constructed in place, because its constructor registers its own address.
    // Returning a temporary directly, here and into the static, makes no copy or move.
    return Type(name, &E::VekBase::staticType(), factory(), std::move(attributes_));
  }

  template <class T>
  void value(Declaration declaration, T E::*member) {
    add<Value<T>>(declaration, Content::value, member);
  }
  template <class T>
  void argument(Declaration declaration, T E::*member) {
    // An argument is stored like any value; only the role in the declaration is replaced.
    value({declaration.name, declaration.id, Attribute::Role::argument}, member);
  }
  template <class T>
  void fixedArgument(Declaration declaration, T E::*member) {
    value({declaration.name, declaration.id, Attribute::Role::fixedArgument}, member);
  }
  template <class T>
  void reference(Declaration declaration, Ptr<T> E::*member) {
    // A pointer to something that is no Entity cannot be handed out as a Ptr<Entity>, so it is
    // listed as opaque.
    if constexpr (std::is_base_of_v<Entity, T>) {
      add<Reference<T>>(declaration, Content::reference, member);
    } else {
      opaque(declaration, member);
    }
  }
  template <class K, class V>
  void values(Declaration declaration, Collection<K, V> E::*member) {
    add<Values<K, V>>(declaration, Content::value, member);
  }
  template <class K, class T>
  void references(Declaration declaration, Collection<K, Ptr<T>> E::*member) {
    add<References<K, T>>(declaration, Content::reference, member);
  }
  template <class K, class T>
  void entries(Declaration declaration, EntityCollection<K, T> E::*member) {
    add<Entries<K, T>>(declaration, Content::entry, member);
  }
  template <class T>
  void owned(Declaration declaration, Child<T> E::*member) {
    add<Owned<T>>(declaration, Content::opaque, member);
  }
  template <class S>
  void opaque(Declaration declaration, S E::*) {
    // The member is not used, but the attribute still takes its place in the list, or later ones
    // would no longer stand at the index equal to their id.
    attributes_.push_back(std::make_unique<Attribute>(declaration, Content::opaque));
  }

 private:
  // Recurses at compile time, since each id is passed as a type of its own. Ids go up, so
  // attributes are appended in id order: describe<3, 5> handles 3 and 4, and describe<5, 5> ends
  // it.
  template <AttributeId id, AttributeId count>
  void describe() {
    if constexpr (id < count) {
      E::vekDescribe(*this, std::integral_constant<AttributeId, id>());
      describe<id + 1, count>();
    }
  }

  template <class A, class S>
  void add(Declaration declaration, Content content, S E::*member) {
    // The cast from a member of E to a member of Entity is well defined as long as the pointer is
    // applied to an object that contains the member. It does not compile if Entity is a virtual
    // base.
    attributes_.emplace_back(new A(declaration, content, static_cast<S Entity::*>(member)));
  }

  static Type::Factory factory() {
    // A class with a Key is a collection's entry, made by newEntry(). The test is needed because
    // an entry whose key is a Name would also be constructible from a Name.
    constexpr bool isEntry = requires { typename E::Key; };
    if constexpr (!isEntry && std::is_constructible_v<E, Name>) {
      return [](const Name& name) -> Ptr<Entity> { return make<E>(name); };
    } else {
      return nullptr;
    }
  }

  // Only E's own attributes, in id order. build() moves them out, so a Builder serves for one
  // build.
  std::vector<std::unique_ptr<Attribute>> attributes_;
};

}  // namespace Vek::Reflection
