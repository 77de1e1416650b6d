#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vek/Ptr.h"
#include "vek/Types.h"

namespace Vek {

class Entity;
class Literal;
class Type;

// One attribute of an entity type, for code that knows no type by name. A `key` points at a key of the
// collection's own key type, and is null for an attribute that is no collection. Writes go through the
// attribute's setter. An operation that does not fit the attribute's content is a fatal assertion.
class Attribute {
 public:
  enum class Content {
    value,
    entry,      // Entities that the attribute owns.
    reference,  // Entities that stand elsewhere.
    opaque,     // Private to the process: a machine, a directory's list of entries.
  };
  enum class Role {
    plain,
    argument,       // Given when the entry is made, before it is announced.
    fixedArgument,  // An argument that never changes afterwards.
  };
  struct Declaration {
    std::string_view name;
    AttributeId id = 0;
    Role role = Role::plain;
  };
  using AnyKey = std::shared_ptr<const void>;

  Attribute(Declaration declaration, Content content) : declaration_(declaration), content_(content) {}
  virtual ~Attribute() = default;

  std::string_view name() const { return declaration_.name; }
  AttributeId id() const { return declaration_.id; }
  Role role() const { return declaration_.role; }
  Content content() const { return content_; }

  virtual bool isKeyed() const { return false; }
  // Throws RangeException.
  virtual AnyKey parseKey(std::string_view text) const;
  // The key's plain text, not escaped.
  virtual void appendKey(std::string& out, const void* key) const;
  virtual void forEachKey(const Entity& entity, const std::function<void(const void* key)>& visit) const;
  virtual bool contains(const Entity& entity, const void* key) const;
  // Removes a collection's entry or an owned child; nothing for any other attribute.
  virtual void del(Entity& entity, const void* key) const;
  // Switches an owned child; nothing for any other attribute.
  virtual void hasNotificationActiveIs(Entity& /*entity*/, bool /*active*/) const {}

  // Throws RangeException if valueIs would.
  virtual void checkValue(const Literal& literal) const;
  virtual void valueIs(Entity& entity, const void* key, const Literal& literal) const;
  // As JSON; "null" for a missing key.
  virtual void appendValue(std::string& out, const Entity& entity, const void* key) const;

  // The type of the entries, or the type that a reference's target must be or derive from.
  virtual const Type& entityType() const;
  virtual Ptr<Entity> entity(const Entity& entity, const void* key) const;
  // An entry with its defaults that belongs to no collection yet.
  virtual Ptr<Entity> newEntry(const void* key) const;
  // Enters what newEntry made under a key that is free, or points a reference at `target`.
  virtual void entityIs(Entity& entity, const void* key, const Ptr<Entity>& target) const;

 private:
  Declaration declaration_;
  Content content_;
};

// An entity type: its name, its base and all its attributes. It can be found by name while it exists.
class Type {
 public:
  using Factory = Ptr<Entity> (*)(const Name& name);

  Type(std::string_view name, const Type* base, Factory factory, std::vector<std::unique_ptr<Attribute>> own);
  ~Type();

  static const Type* find(std::string_view name);

  std::string_view name() const { return name_; }
  bool isA(const Type& other) const;

  // Indexed by attribute id.
  const std::vector<const Attribute*>& attributes() const { return attributes_; }
  const Attribute* attribute(std::string_view name) const;

  // False for the entries of collections, which are made from a key.
  bool isMadeByName() const { return factory_ != nullptr; }
  Ptr<Entity> newEntity(const Name& name) const;

 private:
  std::string_view name_;
  const Type* base_;
  Factory factory_;
  std::vector<std::unique_ptr<Attribute>> own_;
  std::vector<const Attribute*> attributes_;
};

}  // namespace Vek
