#pragma once

#include <string>
#include <vector>

#include "vek/Ptr.h"

namespace Vek {

class ChildHolder;

// The base of every state machine: the owner of reactors and of child machines. Its reactors deliver from
// the moment they are pointed at something, for as long as its notifications are on and it is no zombie.
// A machine stays alive while one of its handlers runs, even if that handler removes it.
class Machine : public PtrInterface {
 public:
  bool hasNotificationActive() const { return active_; }
  // Passed on to every child machine. An owner switches a child off when it removes it.
  void hasNotificationActiveIs(bool active);
  // Silences this machine's own reactors; it happens by itself before the destructor runs.
  void vekDoZombieReactors(bool zombie) { zombie_ = zombie; }

  bool isReacting() const { return active_ && !zombie_; }

 protected:
  // For a child in a collection: run right after it was entered, and right after it was taken out.
  virtual void onAdded() {}
  virtual void onRemoved() {}

 private:
  friend class ChildHolder;

  void onZeroReferences() override { vekDoZombieReactors(true); }

  ChildHolder* holders_ = nullptr;
  std::vector<std::string> arguments_;  // What its owner built it from.
  bool active_ = true;
  bool zombie_ = false;
};

}  // namespace Vek
