#include "vek/Children.h"

#include <charconv>
#include <cstdint>

#include "vek/Errors.h"

namespace Vek {

void throwNameInUse(std::string_view parameter, std::string_view given, std::string_view current) {
  throw NameInUseException("Reinstantiating the pointer interface where constructor parameter attribute _" +
                           std::string(parameter) + " has a different value of " + std::string(given) +
                           " than the current value of " + std::string(current) + " not allowed");
}

std::string argumentText(const void* object) {
  constexpr int hexadecimal = 16;
  char text[2 + 2 * sizeof object] = {'0', 'x'};
  return {text,
          std::to_chars(text + 2, std::end(text), reinterpret_cast<uintptr_t>(object), hexadecimal).ptr};
}

ChildHolder::ChildHolder(Machine* owner) {
  if (owner) next_ = std::exchange(owner->holders_, this);
}

void ChildHolder::requireSameArguments(const Machine& child, const ArgumentTexts& arguments,
                                       std::string_view parameterNames) {
  for (size_t i = 0; i < arguments.size() && i < child.arguments_.size(); ++i) {
    if (arguments[i] == child.arguments_[i]) continue;
    const auto names = splitList(parameterNames);
    throwNameInUse(i < names.size() ? std::string(names[i]) : valueToStrep(i), arguments[i],
                   child.arguments_[i]);
  }
}

void ChildHolder::added(Machine& child, ArgumentTexts arguments) {
  child.arguments_ = std::move(arguments);
  child.onAdded();
}

void ChildHolder::removed(Machine& child) {
  child.hasNotificationActiveIs(false);
  child.onRemoved();
}

void ChildBase::adopt(Ptr<PtrInterface> child, void* address, ArgumentTexts arguments) {
  child_ = std::move(child);
  address_ = address;
  arguments_ = std::move(arguments);
  if (auto* entity = dynamic_cast<Entity*>(child_.get())) entity->parentIs(parent_);
}

void ChildBase::del() {
  hasNotificationActiveIs(false);
  if (auto* entity = dynamic_cast<Entity*>(child_.get())) entity->parentIs(nullptr);
  address_ = nullptr;
  child_ = nullptr;
}

void ChildBase::hasNotificationActiveIs(bool active) {
  if (auto* machine = dynamic_cast<Machine*>(child_.get())) machine->hasNotificationActiveIs(active);
  if (auto* entity = dynamic_cast<Entity*>(child_.get())) entity->ownedNotificationActiveIs(active);
}

}  // namespace Vek
