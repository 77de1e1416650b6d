#pragma once

#include <vector>

#include "host/Patch.h"
#include "zerith/AttrLog.h"

namespace Host {

// Applies one checked patch as another agent would, a setter at a time. The agent reacts in between and may
// remove what the patch goes on to name; such writes come to nothing.
class PatchApplier {
 public:
  // There is no log until the agent starts.
  static void apply(const Zerith::EntityManager& entityManager, Zerith::AttrLog* log, const Patch& patch);

 private:
  struct ForwardReference {
    Vek::Ptr<Vek::Entity> entity;
    const Write* write;
  };

  PatchApplier(const Zerith::EntityManager& entityManager, Zerith::AttrLog* log)
      : entityManager_(entityManager), log_(log) {}

  void applyPath(const EntityPatch& patch);
  Vek::Ptr<Vek::Entity> replace(const EntityPatch& patch);
  void applyWrite(Vek::Entity& entity, const Write& write);
  void applyEntry(Vek::Entity& owner, const Write& write);
  void applyRemoval(Vek::Entity& entity, const Write& write);
  // False when the target is not there.
  bool applyReference(Vek::Entity& entity, const Write& write);

  template <class Setter>
  void set(const Setter& setter) {
    log_ ? log_->writeAsOtherAgent(setter) : setter();
  }

  const Zerith::EntityManager& entityManager_;
  Zerith::AttrLog* log_;
  std::vector<ForwardReference> forwardReferences_;
};

}  // namespace Host
