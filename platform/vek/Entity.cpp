/*
 * Carries an attribute change first to the observer at the root of the tree, then to the reactors
 * registered on the changed entity itself. Joining and leaving reactors edit the list that
 * notify() walks, so a depth counter decides how a removal is done. Owned children are reached
 * through the attribute table of the entity's type.
 */
#include "vek/Entity.h"

#include <algorithm>

#include "vek/Reactor.h"
#include "vek/Type.h"

namespace Vek {

const Type& Entity::staticType() {
  static const Type type("Vek::Entity", nullptr, nullptr, {});
  return type;
}

std::string_view Entity::attributeString(AttributeId attribute) const {
  const auto& attributes = fwkType().attributes();
  return attribute < attributes.size() ? attributes[attribute]->name() : std::string_view();
}

bool Entity::hasImmediateReactor(AttributeId attribute) const {
  return std::ranges::any_of(reactors_, [attribute](const ReactorBase* reactor) {
    return reactor && reactor->reactsAtOnceTo(attribute);
  });
}

void Entity::notify(AttributeId attribute, const void* key) const {
  const Entity* root = this;
  while (root->parent_) root = root->parent_;
  if (root->observer_) root->observer_->onChange(*this, attribute, key);
  if (reactors_.empty()) return;

  // A handler may drop the last other reference to this entity, and the loop still needs its list
  // and counter.
  const PtrConst<Entity> alive = this;
  ++notificationDepth_;
  // Reactors that join meanwhile have seen the change already.
  for (size_t i = 0, count = reactors_.size(); i < count; ++i) {
    if (reactors_[i]) reactors_[i]->onChange(attribute, key);
  }
  if (--notificationDepth_ == 0) std::erase(reactors_, nullptr);
}

void Entity::ownedNotificationActiveIs(bool active) {
  for (const Attribute* attribute : fwkType().attributes()) attribute->hasNotificationActiveIs(*this, active);
}

void Entity::ownedDelAll() {
  for (const Attribute* attribute : fwkType().attributes()) {
    if (attribute->content() == Attribute::Content::opaque) attribute->del(*this, nullptr);
  }
}

void Entity::reactorIs(ReactorBase* reactor) const { reactors_.push_back(reactor); }

void Entity::reactorDel(ReactorBase* reactor) const {
  const auto place = std::ranges::find(reactors_, reactor);
  // Erasing during a walk would shift later reactors down one place, and the loop would skip one.
  if (notificationDepth_ > 0) {
    *place = nullptr;
  } else {
    reactors_.erase(place);
  }
}

}  // namespace Vek
