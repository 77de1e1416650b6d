#pragma once

// How machines and entities own what they create.

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vek/Entity.h"
#include "vek/MachineBase.h"
#include "vek/OrderedMap.h"

#define VEK_CHILD_MEMBERS_(T, name)                           \
 public:                                                      \
  T* name() const { return name##_.get(); }                   \
  template <class... Arguments>                               \
  T* name##Is(Arguments&&... arguments) {                     \
    return name##_.is(std::forward<Arguments>(arguments)...); \
  }                                                           \
  void name##Del() { name##_.del(); }                         \
  static_assert(true)

namespace Vek {

[[noreturn]] void throwNameInUse(std::string_view parameter, std::string_view given,
                                 std::string_view current);

// What tells one constructor argument from another: an object's address, or a value's text.
std::string argumentText(const void* object);

template <class T>
std::string argumentText(const Ptr<T>& object) {
  return argumentText(static_cast<const void*>(object.get()));
}

template <class T>
std::string argumentText(const T& value) {
  if constexpr (std::is_convertible_v<T, const char*> && !std::is_null_pointer_v<T>) {
    return value;
  } else if constexpr (std::is_convertible_v<T, const void*>) {
    return argumentText(static_cast<const void*>(value));
  } else if constexpr (std::is_enum_v<T>) {
    return valueToStrep(static_cast<int64_t>(value));
  } else {
    return valueToStrep(value);
  }
}

// A member that owns children and takes part in its machine's switching of notifications.
class ChildHolder {
 public:
  ChildHolder(const ChildHolder&) = delete;
  ChildHolder& operator=(const ChildHolder&) = delete;

 protected:
  using ArgumentTexts = std::vector<std::string>;

  // `owner` is null in an entity.
  explicit ChildHolder(Machine* owner);
  virtual ~ChildHolder() = default;

  static const ArgumentTexts& argumentsOf(const Machine& child) { return child.arguments_; }
  // Throws NameInUseException unless the child was built from `arguments`.
  static void requireSameArguments(const Machine& child, const ArgumentTexts& arguments,
                                   std::string_view parameterNames);
  static void added(Machine& child, ArgumentTexts arguments);
  static void removed(Machine& child);

 private:
  friend class Machine;

  virtual void hasNotificationActiveIs(bool active) = 0;

  ChildHolder* next_ = nullptr;
};

class ChildBase : public ChildHolder {
 public:
  explicit ChildBase(Machine* owner) : ChildHolder(owner) {}
  explicit ChildBase(Entity* owner) : ChildHolder(nullptr), parent_(owner) {}
  ~ChildBase() override { del(); }

  // A machine has its notifications switched off; an entity loses its parent.
  void del();
  void hasNotificationActiveIs(bool active) override;

 protected:
  bool wasBuiltFrom(const ArgumentTexts& arguments) const { return child_ && arguments == arguments_; }
  void adopt(Ptr<PtrInterface> child, void* address, ArgumentTexts arguments);
  void* address() const { return address_; }

 private:
  Entity* parent_ = nullptr;
  Ptr<PtrInterface> child_;
  void* address_ = nullptr;  // Of the child as its own class, which may be incomplete where it is read.
  ArgumentTexts arguments_;
};

// One owned machine or entity.
template <class T>
class Child : public ChildBase {
 public:
  using ChildBase::ChildBase;

  T* get() const { return static_cast<T*>(address()); }

  // Keeps the child if it was built from the same arguments, and otherwise builds a new one in its place.
  template <class... Arguments>
  T* is(Arguments&&... arguments) {
    ArgumentTexts texts{argumentText(arguments)...};
    if (!wasBuiltFrom(texts)) {
      del();
      const Ptr<T> child = make<T>(std::forward<Arguments>(arguments)...);
      adopt(child, child.get(), std::move(texts));
    }
    return get();
  }
};

// Owned machines by key. Entering one runs its onAdded(), removing it its onRemoved(); when the owner is
// destroyed, its children go without either. A walk survives changes as that of an OrderedMap does.
template <class K, class T>
class Children : public ChildHolder {
  // Held as plain machines, so that T may be incomplete where its owner is declared.
  using Map = OrderedMap<K, Ptr<Machine>>;

 public:
  struct Iterator {
    std::pair<const K&, T*> operator*() const { return {at->key, static_cast<T*>(at->value.get())}; }
    void operator++() { ++at; }
    bool operator==(std::default_sentinel_t) const { return !at; }

    typename Map::Iterator at;
  };

  explicit Children(Machine* owner) : ChildHolder(owner) {}
  ~Children() override { Children::hasNotificationActiveIs(false); }

  size_t size() const { return children_.size(); }
  bool empty() const { return children_.empty(); }
  bool contains(const K& key) const { return children_.contains(key); }
  Ptr<T> get(const K& key) const { return static_cast<T*>(children_.get(key).get()); }
  Iterator begin() const { return {children_.begin()}; }
  std::default_sentinel_t end() const { return {}; }

  // The child of `key`, built from `arguments` if there is none. One that was built from other arguments
  // raises NameInUseException, which names the parameter if T lists them: parameterNames = "vlanId, vcfgIn".
  template <class... Arguments>
  Ptr<T> is(K key, Arguments&&... arguments) {
    ArgumentTexts texts{argumentText(arguments)...};
    if (Ptr<T> existing = get(key)) {
      requireSameArguments(*existing, texts, parameterNames());
      return existing;
    }
    Ptr<T> child = make<T>(std::forward<Arguments>(arguments)...);
    children_.set(key, child);
    added(*child, std::move(texts));
    return child;
  }

  void del(K key) {
    if (const auto child = children_.erase(key)) removed(**child);
  }

  void delAll() {
    while (!empty()) del(children_.firstKey());
  }

  // Keeps one child T(entity, arguments...) for the entity that now stands under `key`, and none for null.
  template <class E, class... Arguments>
  void follow(const K& key, const Ptr<E>& entity, const Arguments&... arguments) {
    const Ptr<Machine> existing = children_.get(key);
    if (existing && argumentsOf(*existing).front() != argumentText(entity)) del(key);
    if (entity) is(key, entity, arguments...);
  }

  // The same for a whole collection of entities.
  template <class E, class... Arguments>
  void followAll(const OrderedMap<K, Ptr<E>>& entities, const Arguments&... arguments) {
    for (const auto& [key, entity] : entities) follow(key, entity, arguments...);
    for (const auto& [key, child] : children_) {
      if (!entities.contains(key)) del(key);
    }
  }

 private:
  static std::string_view parameterNames() {
    if constexpr (requires { T::parameterNames; }) {
      return T::parameterNames;
    } else {
      return {};
    }
  }

  void hasNotificationActiveIs(bool active) override {
    for (const auto& [key, child] : children_) child->hasNotificationActiveIs(active);
  }

  Map children_;
};

}  // namespace Vek
