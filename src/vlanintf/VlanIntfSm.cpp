// Start-up, and the reactions that concern no single VLAN interface.

#include "vlanintf/VlanIntfSm.h"

#include "agent/Agent.h"
#include "lanx/Devices.h"
#include "services/KernelOperState.h"
#include "vek/Trace.h"
#include "vlanintf/FabricInterfaceReactor.h"
#include "vlanintf/VekInputVlanIntfAddr.h"
#include "vlanintf/VekVlanIntfConfig.h"
#include "vlanintf/VlanDeviceName.h"
#include "vlanintf/VlanIntfConfigCodef.h"

// VlanIntfSmCpuPort.cpp names the same facility, so the traces of this class appear under one name
// whichever source file they come from.
VEK_TRACE_FACILITY("VlanIntfSm");

namespace Orvo {

// Subscribes to the inputs first and then lets handleInitialized() go through the entries that
// already exist. The base class gets the kernel and bridging parameters; the rest stay here as
// watched inputs. The fabric device name is moved into the base, so code below must read it
// through fabricDeviceName().
VlanIntfSm::VlanIntfSm(Vek::String8 fabricDeviceName, int socketFd, int netlinkFd,
                       const Vek::Ptr<KernelOperState::KernelOperStateManager>& kernelOperStateManager,
                       const Vek::Ptr<KernelOperState::Root>& kernelOperStateRoot,
                       const Vek::Ptr<Bridging::Config>& bridgingConfig,
                       const Vek::PtrConst<Bridging::HwCapabilities>& bridgingHwCapabilities,
                       const Vek::Ptr<KernelNetNsInfo::Root>& netNsCollection,
                       const Vek::PtrConst<Interface::AllIntfNamespaceConfigDir>& allIntfNamespaceConfigDir,
                       const Vek::PtrConst<Vek::Clock>& clock, Agent* orvoAgent,
                       const Vek::PtrConst<KernelNetworkInfo::Root>& kernelIntfCollection,
                       const Vek::Ptr<Interface::VlanIntfStatusDir>& vlanIntfStatusDir,
                       const Vek::Ptr<Interface::VlanIntfStatusLocalDir>& vlanIntfStatusLocalDir,
                       const Vek::PtrConst<Interface::VlanIntfConfigDir>& vlanIntfConfigDir,
                       const Vek::Ptr<DynVlanIntfList>& dynVlanIntfList,
                       const Vek::PtrConst<PrivateVlanLib::LibState>& privateVlanLibState,
                       const Vek::PtrConst<Vek::Dir>& interfaceInputVlan, bool standbyMode)
    : VlanIntfCommon(std::move(fabricDeviceName), socketFd, netlinkFd, kernelOperStateManager,
                     kernelOperStateRoot, bridgingConfig, bridgingHwCapabilities, netNsCollection,
                     allIntfNamespaceConfigDir, clock, orvoAgent, standbyMode) {
  kernelIntfCollection_.watch(kernelIntfCollection)
      .onDeferred(KernelNetworkInfo::Root::onInterfaceByName,
                  [this](const Vek::String8& name) { handleInterfaceByName(name); });
  vlanIntfStatusDir_.watch(vlanIntfStatusDir)
      .onDeferred(Interface::VlanIntfStatusDir::onIntfStatus,
                  [this](Lanx::IntfId intfId) { handleIntfStatus(intfId); });
  vlanIntfStatusLocalDir_.watch(vlanIntfStatusLocalDir)
      .onDeferred(Interface::VlanIntfStatusLocalDir::onIntfStatusLocal,
                  [this](Lanx::IntfId intfId) { handleIntfStatusLocal(intfId); });
  // Neither configuration source gets a reaction here. Both are handed to the deferral machine in
  // handleInitialized(), and configurations come back from it through vlanIntfConfigAfterCodefIs()
  // and vlanIntfConfigAfterCodefDel().
  vlanIntfConfigDir_.watch(vlanIntfConfigDir);
  dynVlanIntfList_.watch(dynVlanIntfList);
  privateVlanLibState_.watch(privateVlanLibState)
      .onDeferred(PrivateVlanLib::LibState::onSecondaryVlan,
                  [this](Bridging::VlanId vlanId) { handleSecondaryVlan(vlanId); });
  interfaceInputVlan_.watch(interfaceInputVlan).on(Vek::Dir::onEntityPtr, [this](const Vek::Name& name) {
    handleInterfaceInputVlan(name);
  });
  // Has to come last, because it dereferences the inputs watched above without checking them
  // again.
  handleInitialized();
}

// The per-interface machines are deleted in the destructor body, while the members and overrides
// of this class are still intact. After the body, member destruction begins and calls back into
// this object could no longer rely on them.
VlanIntfSm::~VlanIntfSm() { vlanIntfConfigDelAll(); }

// Replays the existing state through the same handlers that later changes use, so an entry present
// at start and one that arrives afterwards take the same path.
void VlanIntfSm::handleInitialized() {
  FAST_TRACE(8, "VlanIntfSm::handleInitialized()");
  VEK_ASSERT(dynVlanIntfList());
  VEK_ASSERT(orvoAgent());
  VEK_ASSERT(orvoAgent()->dynVlanIntfSm());
  // Comes before the deferral machine is created, so that machine cannot release a configuration
  // while the kernel devices are still being initialised.
  doInitKernelDevices();
  vlanIntfConfigCodefIs(Vek::activityManager().clock(), vlanIntfConfigDir(), dynVlanIntfList(), this);
  for (const auto& [name, entity] : interfaceInputVlan()->entityPtr()) handleInterfaceInputVlan(name);
  // It does not matter here whether an interface already has its machine: the handlers notify one
  // if they find it and mirror the entry either way.
  handleIntfStatus();
  handleIntfStatusLocal();
  // The fabric device may already be in the kernel collection. If it is not, no reactor is made
  // now, and a later notification with this name makes it.
  handleInterfaceByName(fabricDeviceName());
  for (const auto& [vlanId, role] : privateVlanLibState()->secondaryVlan()) handleSecondaryVlan(vlanId);
}

// Answers from the interface's machine, not from the configuration directory, so a configuration
// that still waits for release gives null, as does one that has been withdrawn.
Vek::PtrConst<Interface::VlanIntfConfig> VlanIntfSm::vlanIntfConfigAfterCodef(Lanx::IntfId intfId) const {
  const auto intfSm = vlanIntfConfig(intfId);
  return intfSm ? intfSm->config() : nullptr;
}

// The interface id is read from the configuration itself, which is why null is refused with an
// exception instead of being taken as a withdrawal. To withdraw, call
// vlanIntfConfigAfterCodefDel().
void VlanIntfSm::vlanIntfConfigAfterCodefIs(const Vek::PtrConst<Interface::VlanIntfConfig>& config) {
  if (!config) Vek::throwNullArgument("Orvo::VlanIntfSm", "vlanIntfConfigAfterCodef");
  vlanIntfConfig_.follow(config->intfId(), config, this);
}

// The machine goes first, so the device check sees what is left after its removal. The check does
// not depend on a machine having existed.
void VlanIntfSm::vlanIntfConfigAfterCodefDel(Lanx::IntfId intfId) {
  vlanIntfConfigDel(intfId);
  // An interface that was never set up may still have the device of an earlier run.
  if (hasKernelDevice(intfId)) {
    doDestroyVlanDevice(Lanx::deviceName(intfId), vlanIntfStatusLocalDir()->intfStatusLocal(intfId));
  }
}

void VlanIntfSm::handleIntfStatus() {
  FAST_TRACE(8, "VlanIntfSm::handleIntfStatus()");
  for (const auto& [intfId, status] : vlanIntfStatusDir()->intfStatus()) handleIntfStatus(intfId);
}

// Mirrors one status entry into kernelOperStateRoot(). A present entry is stored there and a
// missing one is deleted, so the same handler serves arrival, replacement and removal. The
// interface's machine, if there is one, hears of the change before the mirror is updated.
void VlanIntfSm::handleIntfStatus(Lanx::IntfId intfId) {
  FAST_TRACE(8, "VlanIntfSm::handleIntfStatus(name=", intfId, ")");
  // Read before the machine is notified, so the value mirrored below is the one that was current
  // on entry.
  const auto status = vlanIntfStatusDir()->intfStatus(intfId);
  if (const auto intfSm = vlanIntfConfig(intfId)) intfSm->handleIntfStatusChanged();
  if (!status) return kernelOperStateRoot()->intfStatusDir()->intfStatusDel(intfId);
  kernelOperStateRoot()->intfStatusDir()->intfStatusIs(status);
}

void VlanIntfSm::handleIntfStatusLocal() {
  FAST_TRACE(8, "void Orvo::VlanIntfSm::handleIntfStatusLocal()");
  for (const auto& [intfId, local] : vlanIntfStatusLocalDir()->intfStatusLocal()) {
    handleIntfStatusLocal(intfId);
  }
}

// Works like handleIntfStatus(), but on the local directories: notify the machine, then store or
// delete the mirrored entry.
void VlanIntfSm::handleIntfStatusLocal(Lanx::IntfId intfId) {
  FAST_TRACE(8, "void Orvo::VlanIntfSm::handleIntfStatusLocal(Lanx::IntfId) for ", intfId);
  const auto local = vlanIntfStatusLocalDir()->intfStatusLocal(intfId);
  if (const auto intfSm = vlanIntfConfig(intfId)) intfSm->handleIntfStatusLocalChanged();
  // Must return before the next trace, which reads the namespace name from the entry.
  if (!local) return kernelOperStateRoot()->intfStatusLocalDir()->intfStatusLocalDel(intfId);
  FAST_TRACE(8, "void Orvo::VlanIntfSm::handleIntfStatusLocal(Lanx::IntfId)intf=", intfId,
             " netNsName=", local->netNsName());
  kernelOperStateRoot()->intfStatusLocalDir()->intfStatusLocalIs(local);
}

// Reacts to the fabric device alone; a notification about another kernel interface ends at the
// first check.
void VlanIntfSm::handleInterfaceByName(const Vek::String8& name) {
  FAST_TRACE(8, "VlanIntfSm::handleInterfaceByName(name=", name, ")");
  if (name != fabricDeviceName()) return;
  // The old reactor is dropped before the lookup. If the device has vanished, none remains; if it
  // came back as a new object under the same name, the new reactor is bound to that object and not
  // to the old one.
  fabricInterfaceReactorDel();
  if (const auto fabric = kernelIntfCollection()->interfaceByName(name)) {
    fabricInterfaceReactorIs(fabric, this);
  } else {
    FAST_TRACE(8, "VlanIntfSm::handleInterfaceByName(name=", name,
               "): Unable to find fabric device in kernelIntfCollection");
  }
}

// Looks the entry up afresh and passes the result to follow(), so a caller says only which name
// changed, not whether the entry came or went.
void VlanIntfSm::handleInterfaceInputVlan(const Vek::Name& name) {
  inputVlanIntfAddr_.follow(name, interfaceInputVlan()->entity<const Interface::Input::VlanIntfAddr>(name),
                            this);
}

// Does not ask whether the VLAN became a secondary or stopped being one; the interface's machine
// decides again from the current state. The VLAN number is mapped to its interface, for example 10
// to Vlan10, and without a machine for it nothing happens.
void VlanIntfSm::handleSecondaryVlan(Bridging::VlanId vlanId) {
  FAST_TRACE(8, "VlanIntfSm::handleSecondaryVlan(vlanId=", vlanId, ")");
  // The released configuration decides, be it static or dynamic.
  if (const auto intfSm = vlanIntfConfig(Lanx::VlanIntfId::intfId(vlanId))) intfSm->doSyncUpOrDown();
}

// The library test looks for this function as a strong code symbol of liborvo.so, so it must stay
// an ordinary exported function. An inline one would be listed by nm as weak and not be found.
Vek::Ptr<VlanIntfSm> vlanIntfSmFactory(
    Vek::String8 fabricDeviceName, int socketFd, int netlinkFd,
    const Vek::Ptr<KernelOperState::KernelOperStateManager>& kernelOperStateManager,
    const Vek::Ptr<KernelOperState::Root>& kernelOperStateRoot,
    const Vek::Ptr<Bridging::Config>& bridgingConfig,
    const Vek::PtrConst<Bridging::HwCapabilities>& bridgingHwCapabilities,
    const Vek::Ptr<KernelNetNsInfo::Root>& netNsCollection,
    const Vek::PtrConst<Interface::AllIntfNamespaceConfigDir>& allIntfNamespaceConfigDir,
    const Vek::PtrConst<Vek::Clock>& clock, Agent* orvoAgent,
    const Vek::PtrConst<KernelNetworkInfo::Root>& kernelIntfCollection,
    const Vek::Ptr<Interface::VlanIntfStatusDir>& vlanIntfStatusDir,
    const Vek::Ptr<Interface::VlanIntfStatusLocalDir>& vlanIntfStatusLocalDir,
    const Vek::PtrConst<Interface::VlanIntfConfigDir>& vlanIntfConfigDir,
    const Vek::Ptr<DynVlanIntfList>& dynVlanIntfList,
    const Vek::PtrConst<PrivateVlanLib::LibState>& privateVlanLibState,
    const Vek::PtrConst<Vek::Dir>& interfaceInputVlan, bool standbyMode) {
  return Vek::make<VlanIntfSm>(std::move(fabricDeviceName), socketFd, netlinkFd, kernelOperStateManager,
                               kernelOperStateRoot, bridgingConfig, bridgingHwCapabilities, netNsCollection,
                               allIntfNamespaceConfigDir, clock, orvoAgent, kernelIntfCollection,
                               vlanIntfStatusDir, vlanIntfStatusLocalDir, vlanIntfConfigDir, dynVlanIntfList,
                               privateVlanLibState, interfaceInputVlan, standbyMode);
}

}  // namespace Orvo
