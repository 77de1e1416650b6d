/*
 * Passes a notification switch down through the child holders, stopping where the state already
 * matches.
 */
#include "vek/MachineBase.h"

#include "vek/Children.h"

namespace Vek {

void Machine::hasNotificationActiveIs(bool active) {
  if (active == active_) return;
  active_ = active;
  for (ChildHolder* holder = holders_; holder; holder = holder->next_) {
    holder->hasNotificationActiveIs(active);
  }
}

}  // namespace Vek
