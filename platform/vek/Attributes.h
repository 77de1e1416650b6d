#pragma once

// One line declares an attribute with its reader, setter, hook and reflection:
//
//   class VlanConfig : public Vek::Entry<VlanId> {
//     VEK_ENTITY(Bridging::VlanConfig, Entry);
//     VEK_KEY(vlanId);
//     VEK_ATTRIBUTE(Vek::String8, configuredName, ConfiguredName);
//     VEK_COLLECTION(Lanx::IntfId, VlanPortConfig, intf, Intf);
//   };
//
// and one source file says VEK_REGISTER(Bridging::VlanConfig); see vek/Reflection.h. A setter that changes
// nothing notifies nobody. What follows one of these macros in a class is public.

#include <type_traits>

#include "vek/Children.h"
#include "vek/Collections.h"
#include "vek/Entity.h"

#define VEK_ENTITY(QualifiedName, Base)                                               \
 public:                                                                              \
  using VekSelf = ::QualifiedName;                                                    \
  using VekBase = Base;                                                               \
  using VekBase::VekBase;                                                             \
  static const ::Vek::Type& staticType();                                             \
  const ::Vek::Type& fwkType() const override { return staticType(); }                \
  using VekBaseCount = decltype(VekBase::vekAttributeCount(::Vek::MostAttributes())); \
  static VekBaseCount vekAttributeCount(VekBaseCount)

// Gives an entry's key its proper name.
#define VEK_KEY(name)                       \
  const Key& name() const { return key(); } \
  static_assert(true)

// name(), nameIs(value), onName. An optional last argument is the default.
#define VEK_ATTRIBUTE(T, name, Name, ...) VEK_VALUE_(value, T, name, Name, __VA_ARGS__)

// An attribute that the collection's setter takes after the key, and sets before the entry is announced.
#define VEK_ARGUMENT(T, name, Name)                                 \
  VEK_VALUE_(argument, T, name, Name, );                            \
  void vekArgumentIs(T value, bool) { name##Is(std::move(value)); } \
  static_assert(true)

// An argument that cannot change: giving an existing entry another one raises NameInUseException.
#define VEK_FIXED_ARGUMENT(T, name, Name)                                                     \
  VEK_MEMBER_(fixedArgument, name, Name, void, T);                                            \
  const T& name() const { return name##_; }                                                   \
  void vekArgumentIs(T value, bool isNew) {                                                   \
    if (!isNew && value != name##_) {                                                         \
      ::Vek::throwNameInUse(#name, ::Vek::valueToStrep(value), ::Vek::valueToStrep(name##_)); \
    }                                                                                         \
    name##_ = value;                                                                          \
  }                                                                                           \
  static_assert(true)

// A counted pointer to something that stands elsewhere: name(), nameIs(pointer), onName.
#define VEK_REFERENCE(T, name, Name) VEK_VALUE_(reference, ::Vek::Ptr<T>, name, Name, )

// Values by key: name(), name(key), nameIs(key, value), nameDel(key), nameDelAll(), onName.
#define VEK_COLLECTION(K, V, name, Name)                                                                  \
  VEK_KEYED_(values, K, name, Name, ::Vek::Collection<K, V>);                                             \
  VEK_ON_DEMAND_ V name(const K& key) const { return name##_.get(key); }                                  \
  VEK_ON_DEMAND_ void name##Is(K key, V value) { name##_.is(*this, on##Name.id, key, std::move(value)); } \
  static_assert(true)

// Owned entities by key. nameIs(key[, argument]) returns the entry, made if need be.
#define VEK_ENTITIES(K, T, name, Name)                                                    \
  VEK_KEYED_(entries, K, name, Name, ::Vek::EntityCollection<K, T>);                      \
  VEK_ON_DEMAND_ ::Vek::PtrConst<T> name(const K& key) const { return name##_.get(key); } \
  VEK_ON_DEMAND_ ::Vek::Ptr<T> name(const K& key) { return name##_.get(key); }            \
  template <class... Argument>                                                            \
  ::Vek::Ptr<T> name##Is(K key, Argument... argument) {                                   \
    return name##_.is(*this, on##Name.id, key, argument...);                              \
  }                                                                                       \
  static_assert(true)

// Entries that stand elsewhere, each under its own key: nameIs(entry).
#define VEK_REFERENCES(K, T, name, Name)                                             \
  VEK_KEYED_(references, K, name, Name, ::Vek::Collection<K, ::Vek::Ptr<T>>);        \
  VEK_ON_DEMAND_ ::Vek::Ptr<T> name(const K& key) const { return name##_.get(key); } \
  VEK_ON_DEMAND_ void name##Is(const ::Vek::Ptr<T>& entry) {                         \
    if (!entry) ::Vek::throwNullArgument(*this, #name);                              \
    name##_.is(*this, on##Name.id, entry->key(), entry);                             \
  }                                                                                  \
  static_assert(true)

// A machine or root that the entity owns (see Vek::Child): name(), nameIs(arguments...), nameDel().
// T may be incomplete where the entity is declared.
#define VEK_OWNED(T, name)                                      \
  VEK_DECLARE_(owned, name, vek_##name, ::Vek::Child<T>){this}; \
  VEK_CHILD_MEMBERS_(T, name)

// The rest is how the macros above are made.

// A template is compiled only where it is called, which keeps the model cheap to include.
#define VEK_ON_DEMAND_ template <class = void>

#define VEK_DECLARE_(kind, name, id, ...)                                                               \
  static constexpr ::Vek::AttributeId id = decltype(vekAttributeCount(::Vek::MostAttributes()))::value; \
  static ::Vek::AttributeCount<id + 1> vekAttributeCount(::Vek::AttributeCount<id + 1>);                \
  template <class Builder>                                                                              \
  static void vekDescribe(Builder& builder, std::integral_constant<::Vek::AttributeId, id>) {           \
    builder.kind({#name, id}, &VekSelf::name##_);                                                       \
  }                                                                                                     \
                                                                                                        \
 private:                                                                                               \
  __VA_ARGS__ name##_

#define VEK_HOOK_(K, Name) \
 public:                   \
  static constexpr ::Vek::Hook<VekSelf, K> on##Name { vek##Name }

#define VEK_MEMBER_(kind, name, Name, K, ...)         \
  VEK_DECLARE_(kind, name, vek##Name, __VA_ARGS__){}; \
  VEK_HOOK_(K, Name)

#define VEK_VALUE_(kind, T, name, Name, ...)                                               \
  VEK_DECLARE_(kind, name, vek##Name, T){__VA_ARGS__};                                     \
  VEK_HOOK_(void, Name);                                                                   \
  const T& name() const { return name##_; }                                                \
  void name##Is(T value) { ::Vek::assign(*this, on##Name.id, name##_, std::move(value)); } \
  static_assert(true)

#define VEK_KEYED_(kind, K, name, Name, ...)                                     \
  VEK_MEMBER_(kind, name, Name, K, __VA_ARGS__);                                 \
  const __VA_ARGS__& name() const { return name##_; }                            \
  VEK_ON_DEMAND_ void name##Del(K key) { name##_.del(*this, on##Name.id, key); } \
  VEK_ON_DEMAND_ void name##DelAll() {                                           \
    while (!name##_.empty()) name##Del(name##_.firstKey());                      \
  }                                                                              \
  static_assert(true)
