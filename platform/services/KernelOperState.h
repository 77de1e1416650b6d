#pragma once

// Carries the operational status of interfaces to their kernel devices: one that is set up shows UP while its
// interface is up, and DORMANT otherwise. An interface's device is the one named Lanx::deviceName(intfId) in
// the namespace of its status-local entry.

#include <map>
#include <set>

#include "model/Interface.h"
#include "services/KernelNetNsInfo.h"
#include "vek/FileDescriptor.h"
#include "vek/Machine.h"

namespace KernelOperState {

// An interface is followed while it is registered in both directories. When it leaves, its device stays as it
// is.
class IntfStatusDir : public Vek::Entity {
  VEK_ENTITY(KernelOperState::IntfStatusDir, Entity);
  VEK_REFERENCES(Lanx::IntfId, const Interface::IntfStatus, intfStatus, IntfStatus);
};

class IntfStatusLocalDir : public Vek::Entity {
  VEK_ENTITY(KernelOperState::IntfStatusLocalDir, Entity);
  VEK_REFERENCES(Lanx::IntfId, const Interface::IntfStatusLocal, intfStatusLocal, IntfStatusLocal);
};

// Sets the operational state of devices. Its sockets last only until the event loop's next wake-ups, so a
// burst of devices shares one, and none keeps a deleted namespace alive.
class KernelOperStateManager : public Vek::Machine {
 public:
  KernelOperStateManager();

  // Takes effect at once, and holds when the device or its base goes down and up again. A device that is
  // right already sees no link event. An empty `ns` is the process's own namespace.
  void doSetOperState(const Vek::String8& deviceName, Interface::IntfOperStatus operStatus,
                      const Lanx::NamespaceName& ns);

 private:
  int socketIn(const Lanx::NamespaceName& ns);

  std::map<Lanx::NamespaceName, Vek::FileDescriptor> sockets_;
  Vek::ClockReactor closeClock_{this};
};

// Keeps the devices in step with the registered interfaces. It works from the event loop, so a status that
// changes and changes back meanwhile never reaches the kernel.
class IntfStatusOperStatusSm : public Vek::Machine {
  class StatusSm;
  class StatusLocalSm;

  VEK_INPUT(const IntfStatusDir, intfStatusDir);
  VEK_INPUT(const IntfStatusLocalDir, intfStatusLocalDir);
  VEK_INPUT(const KernelNetNsInfo::Root, netNsCollection);
  VEK_CHILDREN(Lanx::IntfId, StatusSm, statusSm);
  VEK_CHILDREN(Lanx::IntfId, StatusLocalSm, statusLocalSm);

  IntfStatusOperStatusSm(const Vek::PtrConst<IntfStatusDir>& intfStatusDir,
                         const Vek::PtrConst<IntfStatusLocalDir>& intfStatusLocalDir,
                         Vek::Ptr<KernelOperStateManager> kosm,
                         const Vek::PtrConst<KernelNetNsInfo::Root>& netNsCollection);

  // At once, for a device that was just made. Does nothing for an interface that is not followed.
  void doSyncIntfStatus(Lanx::IntfId intfId);

 private:
  void handleNetNs(const Lanx::NamespaceName& name);
  void queue(Lanx::IntfId intfId);
  void handleClock();

  Vek::Ptr<KernelOperStateManager> kosm_;
  std::set<Lanx::IntfId> backlog_;
  Vek::ClockReactor clock_{this};
};

class Root : public Vek::Entity {
  VEK_ENTITY(KernelOperState::Root, Entity);
  VEK_OWNED(IntfStatusDir, intfStatusDir);
  VEK_OWNED(IntfStatusLocalDir, intfStatusLocalDir);
  VEK_OWNED(KernelNetNsInfo::Root, netNsCollection);
  VEK_OWNED(KernelNetNsInfo::Manager, netNsManager);
  VEK_OWNED(KernelOperStateManager, kosm);
  VEK_OWNED(IntfStatusOperStatusSm, intfStatusOperStatusSm);
};

}  // namespace KernelOperState
