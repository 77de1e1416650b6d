/*
 * Keeps the registry of types by name and the fallbacks for attribute operations. A Type enters
 * itself when constructed and leaves when destroyed. It copies its base's attribute pointers ahead
 * of its own, so a lookup needs no walk up the bases. An operation that a subclass does not
 * override ends in VEK_FAIL, except del(), which does nothing.
 */
#include "vek/Type.h"

#include <map>

#include "vek/Assert.h"
#include "vek/Entity.h"

namespace Vek {
namespace {

std::map<std::string_view, const Type*>& registry() {
  // Made on first use, so types built during static initialization find it ready. It is complete
  // before the first Type is, so it outlives static types, which erase themselves at exit.
  static std::map<std::string_view, const Type*> types;
  return types;
}

}  // namespace

Attribute::AnyKey Attribute::parseKey(std::string_view) const { VEK_FAIL("isKeyed()"); }
void Attribute::appendKey(std::string&, const void*) const { VEK_FAIL("isKeyed()"); }
void Attribute::forEachKey(const Entity&, const std::function<void(const void*)>&) const {
  VEK_FAIL("isKeyed()");
}
bool Attribute::contains(const Entity&, const void*) const { VEK_FAIL("isKeyed()"); }
void Attribute::del(Entity&, const void*) const {}

void Attribute::checkValue(const Literal&) const { VEK_FAIL("holds values"); }
void Attribute::valueIs(Entity&, const void*, const Literal&) const { VEK_FAIL("holds values"); }
void Attribute::appendValue(std::string&, const Entity&, const void*) const { VEK_FAIL("holds values"); }

const Type& Attribute::entityType() const { VEK_FAIL("holds entities"); }
Ptr<Entity> Attribute::entity(const Entity&, const void*) const { VEK_FAIL("holds entities"); }
Ptr<Entity> Attribute::newEntry(const void*) const { VEK_FAIL("owns entities"); }
void Attribute::entityIs(Entity&, const void*, const Ptr<Entity>&) const { VEK_FAIL("holds entities"); }

Type::Type(std::string_view name, const Type* base, Factory factory,
           std::vector<std::unique_ptr<Attribute>> own)
    : name_(name), base_(base), factory_(factory), own_(std::move(own)) {
  // Only pointers are copied: the base still owns its attributes and must outlive this type.
  if (base_) attributes_ = base_->attributes_;
  for (const auto& attribute : own_) attributes_.push_back(attribute.get());
  // The map's key is a view, so the characters of the name must outlive the type; VEK_REGISTER
  // passes a string literal.
  registry().emplace(name_, this);
}

Type::~Type() { registry().erase(name_); }

const Type* Type::find(std::string_view name) {
  const auto found = registry().find(name);
  return found == registry().end() ? nullptr : found->second;
}

bool Type::isA(const Type& other) const { return this == &other || (base_ && base_->isA(other)); }

const Attribute* Type::attribute(std::string_view name) const {
  for (const Attribute* candidate : attributes_) {
    if (candidate->name() == name) return candidate;
  }
  return nullptr;
}

Ptr<Entity> Type::newEntity(const Name& name) const {
  // The factory is null for a collection's entries, so ask isMadeByName() first.
  VEK_ASSERT(isMadeByName());
  return factory_(name);
}

}  // namespace Vek
