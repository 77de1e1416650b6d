#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "vek/Entity.h"
#include "vek/MachineBase.h"
#include "vek/OrderedMap.h"

namespace Vek {

// The changes of one attribute that wait for the event loop.
class DeferredHook {
 public:
  explicit DeferredHook(Machine* owner) : owner_(owner) {}
  DeferredHook(const DeferredHook&) = delete;
  DeferredHook& operator=(const DeferredHook&) = delete;
  virtual ~DeferredHook();

  void onChange(const void* key);
  void cancel();

 protected:
  bool isReacting() const { return owner_->isReacting(); }

 private:
  friend class ActivityManager;

  void run();
  virtual void record(const void* /*key*/) {}
  virtual void forget() {}
  virtual void deliver() = 0;

  Machine* owner_;
  uint64_t ticket_ = 0;  // Its place in the event loop's queue; 0 while it does not wait.
};

template <class K>
class DeferredKeyedHook : public DeferredHook {
 public:
  DeferredKeyedHook(Machine* owner, std::function<void(const K&)> keyed, std::function<void()> whole)
      : DeferredHook(owner), keyed_(std::move(keyed)), whole_(std::move(whole)) {}

 private:
  void record(const void* key) override {
    keys_.set(*static_cast<const K*>(key), true);
    ++changes_;
  }

  void forget() override {
    keys_.clear();
    changes_ = 0;
  }

  void deliver() override {
    const OrderedMap<K, bool> keys = std::exchange(keys_, {});
    if (std::exchange(changes_, 0) > 1 && whole_) return whole_();
    for (auto key = keys.begin(); key && isReacting(); ++key) keyed_(key->key);
  }

  std::function<void(const K&)> keyed_;
  std::function<void()> whole_;
  OrderedMap<K, bool> keys_;
  size_t changes_ = 0;
};

class ReactorBase {
 public:
  explicit ReactorBase(Machine* owner) : owner_(owner) {}
  ReactorBase(const ReactorBase&) = delete;
  ReactorBase& operator=(const ReactorBase&) = delete;
  ~ReactorBase();

  explicit operator bool() const { return static_cast<bool>(notifier_); }

 protected:
  using Handler = std::function<void(const void* key)>;

  Machine* owner() const { return owner_; }
  const Entity* notifier() const { return notifier_.get(); }
  void pointAt(const Entity* entity);
  void replaceWith(const Entity* entity);

  void hookIs(AttributeId attribute, Handler handler);
  void hookIs(AttributeId attribute, std::unique_ptr<DeferredHook> hook);
  void deferredHookIs(AttributeId attribute, std::function<void()> handler);
  void replacedHookIs(std::function<void()> handler) { onReplaced_ = std::move(handler); }

 private:
  friend class Entity;

  struct Row {
    AttributeId attribute;
    Handler immediate;
    std::unique_ptr<DeferredHook> deferred;
  };

  void onChange(AttributeId attribute, const void* key);
  bool reactsAtOnceTo(AttributeId attribute) const;

  Machine* owner_;
  PtrConst<Entity> notifier_;
  std::vector<Row> hooks_;
  std::function<void()> onReplaced_;
};

// A machine's handle on one entity, and its table of hooks, which the machine fills once:
//
//   config_.watch(config)
//       .on(Config::onMtu, [this] { handleMtu(); })
//       .on(Config::onTrunkGroup, [this](const String8& name) { handleTrunkGroup(name); });
//
// A collection announces every change by its key, also when it is emptied.
template <class T>
class Reactor : public ReactorBase {
 public:
  using ReactorBase::ReactorBase;

  T* get() const { return static_cast<T*>(const_cast<Entity*>(notifier())); }
  T* operator->() const { return get(); }

  // Points the reactor at an entity, or at none, and runs no handler.
  Reactor& watch(const Ptr<T>& entity) {
    pointAt(entity.get());
    return *this;
  }
  // The same, but going from one entity to another runs the onReplaced hook.
  void notifierIs(const Ptr<T>& entity) { replaceWith(entity.get()); }

  Reactor& onReplaced(std::function<void()> handler) {
    replacedHookIs(std::move(handler));
    return *this;
  }

  // The handler runs inside the write.
  template <class E, class K, class F>
  Reactor& on(Hook<E, K> hook, F handler) {
    static_assert(std::is_base_of_v<E, T>);
    if constexpr (std::is_void_v<K>) {
      hookIs(hook.id, [handler](const void*) { handler(); });
    } else {
      hookIs(hook.id, [handler](const void* key) { handler(*static_cast<const K*>(key)); });
    }
    return *this;
  }

  // The handler runs later from the event loop, once for any number of changes.
  template <class E>
  Reactor& onDeferred(Hook<E> hook, std::function<void()> handler) {
    static_assert(std::is_base_of_v<E, T>);
    deferredHookIs(hook.id, std::move(handler));
    return *this;
  }

  // Later, `keyed` runs once for each changed key. If there is a `whole`, that runs instead for two or more
  // changes.
  template <class E, class K>
  Reactor& onDeferred(Hook<E, K> hook, std::type_identity_t<std::function<void(const K&)>> keyed,
                      std::function<void()> whole = {}) {
    static_assert(std::is_base_of_v<E, T>);
    hookIs(hook.id, std::make_unique<DeferredKeyedHook<K>>(owner(), std::move(keyed), std::move(whole)));
    return *this;
  }
};

}  // namespace Vek
