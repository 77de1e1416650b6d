/*
 * Routes an entity's change to the hook that the reactor's table has for that attribute. An
 * immediate hook runs inside the write; a deferred one records the key and queues itself with the
 * activity manager until run() delivers. Both paths first ask whether the owning machine is
 * reacting, and hold a reference to it while the handler runs.
 */
#include "vek/Reactor.h"

#include <algorithm>

#include "vek/ActivityManager.h"

namespace Vek {
namespace {

class DeferredValueHook : public DeferredHook {
 public:
  DeferredValueHook(Machine* owner, std::function<void()> handler)
      : DeferredHook(owner), handler_(std::move(handler)) {}

 private:
  void deliver() override { handler_(); }

  std::function<void()> handler_;
};

}  // namespace

DeferredHook::~DeferredHook() {
  // The queue holds a bare pointer to this hook, so a waiting entry must go before the hook does.
  if (ticket_ != 0) activityManager().deferred_.erase(ticket_);
}

void DeferredHook::onChange(const void* key) {
  record(key);
  // Three changes before delivery take one ticket and cause one deliver().
  if (ticket_ != 0) return;
  ticket_ = activityManager().newTicket();
  activityManager().deferred_.emplace(ticket_, this);
}

void DeferredHook::cancel() {
  activityManager().deferred_.erase(std::exchange(ticket_, 0));
  forget();
}

void DeferredHook::run() {
  if (!isReacting()) return cancel();
  // Clearing the ticket before delivery lets a change made by the handler queue the hook again.
  activityManager().deferred_.erase(std::exchange(ticket_, 0));
  const Ptr<Machine> alive = owner_;
  deliver();
}

ReactorBase::~ReactorBase() {
  if (notifier_) notifier_->reactorDel(this);
}

void ReactorBase::pointAt(const Entity* entity) {
  if (entity == notifier_.get()) return;
  if (notifier_) notifier_->reactorDel(this);
  for (const Row& hook : hooks_) {
    // Changes still waiting came from the old entity and must not be delivered once the reactor
    // points elsewhere.
    if (hook.deferred) hook.deferred->cancel();
  }
  notifier_ = entity;
  if (notifier_) notifier_->reactorIs(this);
}

void ReactorBase::replaceWith(const Entity* entity) {
  // Worked out before pointAt() overwrites notifier_; going from or to null does not count as a
  // replacement.
  const bool isReplaced = notifier_ && entity && entity != notifier_.get();
  pointAt(entity);
  if (!isReplaced || !onReplaced_ || !owner_->isReacting()) return;
  const Ptr<Machine> alive = owner_;
  onReplaced_();
}

void ReactorBase::hookIs(AttributeId attribute, Handler handler) {
  hooks_.push_back({attribute, std::move(handler), nullptr});
}

void ReactorBase::hookIs(AttributeId attribute, std::unique_ptr<DeferredHook> hook) {
  hooks_.push_back({attribute, nullptr, std::move(hook)});
}

void ReactorBase::deferredHookIs(AttributeId attribute, std::function<void()> handler) {
  hookIs(attribute, std::make_unique<DeferredValueHook>(owner_, std::move(handler)));
}

void ReactorBase::onChange(AttributeId attribute, const void* key) {
  // The first row for an attribute wins, so a second hook on the same one would never run.
  const auto hook = std::ranges::find(hooks_, attribute, &Row::attribute);
  if (hook == hooks_.end() || !owner_->isReacting()) return;
  if (hook->deferred) return hook->deferred->onChange(key);
  const Ptr<Machine> alive = owner_;
  hook->immediate(key);
}

bool ReactorBase::reactsAtOnceTo(AttributeId attribute) const {
  const auto hook = std::ranges::find(hooks_, attribute, &Row::attribute);
  return hook != hooks_.end() && !hook->deferred;
}

}  // namespace Vek
