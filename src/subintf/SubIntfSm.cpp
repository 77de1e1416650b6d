/*
 * Takes released subinterfaces from the deferral machine and keeps their evaluation up to date. A
 * VekSubIntfConfig in subIntfConfig_ is what makes a subinterface released:
 * subIntfConfigAfterCodefIs creates it and subIntfConfigAfterCodefDel removes it. Changes in a
 * status entry, in hardware support, or in a parent's device or status do not evaluate anything on
 * the spot; they call queueIntf, and doEvaluateQueuedIntf later initialises or evaluates the
 * subinterface. Updates from a parent go to all the subinterfaces listed under it, with the
 * parent's allQueued flag suppressing repeats.
 */
#include "subintf/SubIntfSm.h"

#include "subintf/KernelDeviceName.h"
#include "subintf/SubIntfConfigCodef.h"
#include "subintf/SubIntfsUnderParent.h"
#include "subintf/VekSubIntfConfig.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("SubIntfSm");

namespace Orvo {

using Lanx::IntfId;

// Tells the machine of every change in the status of an interface, which may be a parent.
class SubIntfSm::VekIntfStatus : public Vek::Machine {
  VEK_INPUT(const Interface::IntfStatus, status);

  // Watches only the operational status and the forwarding model; other changes in the status do
  // not reach the subinterfaces through here.
  VekIntfStatus(const Vek::PtrConst<Interface::IntfStatus>& status, SubIntfSm* subIntfSm)
      : subIntfSm_(subIntfSm) {
    status_.watch(status)
        .on(Interface::IntfStatus::onOperStatus, [this] { handleIntfOperStatus(); })
        .on(Interface::IntfStatus::onForwardingModel, [this] { handleIntfForwardingModel(); });
  }

 private:
  // The arrival and the removal of the status count as updates too, so subinterfaces are evaluated
  // again when their parent's status comes or goes.
  void onAdded() override { handleInitialized(); }
  void onRemoved() override { handleIntfDelete(); }

  void handleInitialized() { doUpdateParent(__func__); }
  void handleIntfOperStatus() { doUpdateParent(__func__); }
  void handleIntfForwardingModel() { doUpdateParent(__func__); }
  void handleIntfDelete() { doUpdateParent(__func__); }

  // Takes the id from the status itself, also on removal, so the input must still be set when
  // onRemoved runs.
  void doUpdateParent(const char* handler) {
    FAST_TRACE(8, handler, " for parentIntf ", status()->intfId());
    subIntfSm_->handleParentIntfUpdate(status()->intfId());
  }

  SubIntfSm* subIntfSm_;
};

SubIntfSm::SubIntfSm(Vek::String8 fabricDeviceName, int socketFd, int netlinkFd,
                     const Vek::Ptr<KernelOperState::KernelOperStateManager>& kernelOperStateManager,
                     const Vek::Ptr<KernelOperState::Root>& kernelOperStateRoot,
                     const Vek::Ptr<Bridging::Config>& bridgingConfig,
                     const Vek::PtrConst<Bridging::HwCapabilities>& bridgingHwCapabilities,
                     const Vek::Ptr<KernelNetNsInfo::Root>& netNsCollection,
                     const Vek::PtrConst<Interface::AllIntfNamespaceConfigDir>& allIntfNamespaceConfigDir,
                     const Vek::PtrConst<Vek::Clock>& clock, Agent* orvoAgent,
                     const Vek::PtrConst<KernelNetworkInfo::Root>& kernelIntfCollection,
                     const Vek::Ptr<Interface::SubIntfStatusDir>& subIntfStatusDir,
                     const Vek::Ptr<Interface::SubIntfStatusLocalDir>& subIntfStatusLocalDir,
                     const Vek::PtrConst<Interface::SubIntfConfigDir>& subIntfConfigDir,
                     const Vek::PtrConst<Interface::Hardware::Capability>& intfHwCapability,
                     const Vek::PtrConst<Interface::Hardware::SubIntfStatusDir>& subIntfHwStatusDir,
                     const Vek::PtrConst<Interface::AllIntfStatusDir>& allIntfStatusDir,
                     const Vek::Ptr<OrvoWupState>& wupState, bool standbyMode)
    : VlanIntfCommon(std::move(fabricDeviceName), socketFd, netlinkFd, kernelOperStateManager,
                     kernelOperStateRoot, bridgingConfig, bridgingHwCapabilities, netNsCollection,
                     allIntfNamespaceConfigDir, clock, orvoAgent, standbyMode) {
  // Deferred, and by name, because a parent's device can appear, go or be replaced while its
  // subinterfaces stay.
  kernelIntfCollection_.watch(kernelIntfCollection)
      .onDeferred(KernelNetworkInfo::Root::onInterfaceByName,
                  [this](const Vek::String8& name) { handleKernelDeviceByName(name); });
  subIntfStatusDir_.watch(subIntfStatusDir)
      .on(Interface::SubIntfStatusDir::onIntfStatus, [this](IntfId intfId) { handleIntfStatus(intfId); });
  subIntfStatusLocalDir_.watch(subIntfStatusLocalDir)
      .on(Interface::SubIntfStatusLocalDir::onIntfStatusLocal,
          [this](IntfId intfId) { handleIntfStatusLocal(intfId); });
  // No handler here: changes in the configuration come through the deferral machine, and this
  // directory is only looked up.
  subIntfConfigDir_.watch(subIntfConfigDir);
  intfHwCapability_.watch(intfHwCapability)
      .onDeferred(Interface::Hardware::Capability::onSubintfSupported, [this] { handleSubIntfSupported(); });
  subIntfHwStatusDir_.watch(subIntfHwStatusDir)
      .on(Interface::Hardware::SubIntfStatusDir::onIntfStatus,
          [this](IntfId intfId) { handleHwStatus(intfId); });
  allIntfStatusDir_.watch(allIntfStatusDir)
      .on(Interface::AllIntfStatusDir::onIntfStatus,
          [this](IntfId intfId) { intfStatus_.follow(intfId, allIntfStatusDir_->intfStatus(intfId), this); });
  wupState_.watch(wupState);

  // The directory may be null. The watch above reports changes, while this call takes up the
  // statuses that are already there.
  if (allIntfStatusDir) intfStatus_.followAll(allIntfStatusDir->intfStatus(), this);
  // Last, because it reads the directories and hands them to the deferral machine.
  handleInitialized();
}

// The children are removed here, while this object is still whole, because they call back into it
// as they go. Subinterfaces go first and take their parents' entries with them, so the removal of
// an interface status then finds no parent whose subinterfaces it would queue.
SubIntfSm::~SubIntfSm() {
  subIntfConfigDelAll();
  intfStatusDelAll();
}

void SubIntfSm::handleInitialized() {
  FAST_TRACE(8, "SubIntfSm::handleInitialized()");
  fabricUpIs(true);  // Each subinterface stands on its parent, none on the fabric device.
  // Precedes the deferral machine, whose construction walks the configurations and may call
  // maybeDestroyDevice, which asks hasKernelDevice.
  doInitKernelDevices();
  subIntfConfigCodefIs(Vek::activityManager().clock(), subIntfConfigDir(), subIntfStatusDir(),
                       subIntfStatusLocalDir(), this);
  // For entries that already exist, these two loops clear what kernelOperStateRoot still holds for
  // subinterfaces that are not released.
  for (const auto& [intfId, status] : subIntfStatusDir()->intfStatus()) handleIntfStatus(intfId);
  for (const auto& [intfId, local] : subIntfStatusLocalDir()->intfStatusLocal()) {
    handleIntfStatusLocal(intfId);
  }
}

// Null means not released. The object belongs to the VekSubIntfConfig, so the pointer must not be
// kept past subIntfConfigAfterCodefDel.
const Interface::SubIntfConfig* SubIntfSm::subIntfConfigAfterCodef(IntfId intfId) const {
  const auto subIntf = subIntfConfig(intfId);
  return subIntf ? subIntf->config() : nullptr;
}

// Creates the VekSubIntfConfig, whose constructor makes the copy. The caller has to fill it.
Vek::Ptr<Interface::SubIntfConfig> SubIntfSm::subIntfConfigAfterCodefIs(IntfId intfId) {
  return subIntfConfigIs(intfId, intfId, this)->config();
}

void SubIntfSm::subIntfConfigAfterCodefDel(IntfId intfId) {
  if (subIntfConfig_.contains(intfId)) {
    subIntfConfigDel(intfId);
  } else {
    // Nothing was released, but a device from an earlier run may still be there.
    maybeDestroyDevice(intfId);
  }
}

// Destroys the device only if one of the three entries is missing. This is the same condition as
// SubIntfConfigCodef::existsInZerith, and the two have to agree: with a stricter test here, taking
// a copy back in order to renew it would also destroy the device.
void SubIntfSm::maybeDestroyDevice(IntfId intfId) {
  const bool releasable = subIntfConfigDir()->intfConfig(intfId) && subIntfStatusDir()->intfStatus(intfId) &&
                          subIntfStatusLocalDir()->intfStatusLocal(intfId);
  if (releasable || !hasKernelDevice(intfId)) return;
  // The status-local argument is null when that is the entry that has gone.
  doDestroyVlanDevice(kernelDeviceName(intfId), subIntfStatusLocalDir()->intfStatusLocal(intfId));
}

// A released subinterface takes up the entries that replace its own, and gives up its device when they go.
void SubIntfSm::handleIntfStatus(IntfId intfId) {
  FAST_TRACE(8, "void Orvo::SubIntfSm::handleIntfStatus() for ", intfId);
  // A released one is queued rather than evaluated here; its evaluation looks the entries up again
  // and withdraws if one is missing.
  if (subIntfConfig_.contains(intfId)) {
    queueIntf(intfId);
  } else if (!isStandbyMode() && Lanx::SubIntfId::isSubIntfId(intfId)) {
    // In standby this entry is left alone, just as registeredIs neither adds nor removes it there.
    kernelOperStateRoot()->intfStatusDir()->intfStatusDel(intfId);
  }
}

void SubIntfSm::handleIntfStatusLocal(IntfId intfId) {
  FAST_TRACE(8, "void Orvo::SubIntfSm::handleIntfStatusLocal() for ", intfId);
  const auto statusLocal = subIntfStatusLocalDir()->intfStatusLocal(intfId);
  if (statusLocal) {
    FAST_TRACE(8, "void Orvo::SubIntfSm::handleIntfStatusLocal()intf=", intfId,
               " netNsName=", statusLocal->netNsName());
  }
  if (subIntfConfig_.contains(intfId)) {
    queueIntf(intfId);
  } else if (Lanx::SubIntfId::isSubIntfId(intfId)) {
    // Done in standby too, unlike for the status entry, because registeredIs maintains the
    // status-local entry in both modes.
    kernelOperStateRoot()->intfStatusLocalDir()->intfStatusLocalDel(intfId);
  }
}

void SubIntfSm::handleHwStatus(IntfId intfId) {
  // One that is not released needs no notice, since it looks up its hardware status when it is
  // initialised.
  if (subIntfConfig_.contains(intfId)) queueIntf(intfId);
}

void SubIntfSm::handleSubIntfSupported() {
  FAST_TRACE(8, "SubIntfSm::handleSubIntfSupported()");
  FAST_TRACE(0, "subintfSupported is ", intfHwCapability()->subintfSupported());
  // While support is missing, VekSubIntfConfig::handleInitialized returns without setting anything
  // up. Queuing them all runs it again.
  queueAllSubIntfs();
}

void SubIntfSm::handleKernelDeviceByName(const Vek::String8& deviceName) {
  FAST_TRACE(8, "SubIntfSm::handleKernelDeviceByName(deviceName=", deviceName, ")");
  const IntfId intfId = getIntfIdFromKernelDeviceName(deviceName);
  // The parent's device is looked up before its subinterfaces are queued, so that the parent
  // watches the current device and knows whether it is up. A name whose id is no parent here ends
  // in handleParentIntfUpdate with a trace.
  if (const auto parent = parentIntf(intfId)) parent->doFindDevice();
  handleParentIntfUpdate(intfId);
}

void SubIntfSm::handleParentIntfUpdate(IntfId parentIntfId) {
  FAST_TRACE(8, "handleParentIntfUpdate for parentIntf ", parentIntfId);
  const auto parent = parentIntf(parentIntfId);
  if (!parent) {
    FAST_TRACE(1, "handleParentIntfUpdate parentIntf ", parentIntfId, " not found");
    return;
  }
  // With three subinterfaces all waiting, a second update of the parent adds nothing and stops
  // here. Once one of the three has been evaluated the flag is false again, and the next update
  // queues all three.
  if (parent->allQueued()) return;
  for (const auto& [intfId, member] : parent->subIntf()) {
    FAST_TRACE(1, "handleParentIntfUpdate adding parentIntf intf ", parentIntfId, " update for subintf ",
               intfId, " to intfBackLog ");
    queueIntf(intfId);
  }
  // Set only after the loop, when every member has been queued.
  parent->allQueuedIs(true);
}

// One set up in standby has yet to show the hardware's limit, as it does once set up by an active agent.
void SubIntfSm::handleTakeover() {
  for (const auto& [intfId, subIntf] : subIntfConfig()) {
    if (subIntf->initialized() && subIntf->subIntfStatus()) doSyncMaxMtu(*subIntf->subIntfStatus());
  }
  // registeredIs leaves the status entry out in standby, so each one is evaluated again to have it
  // entered once standby has ended.
  queueAllSubIntfs();
}

void SubIntfSm::queueAllSubIntfs() {
  for (const auto& [intfId, subIntf] : subIntfConfig()) queueIntf(intfId);
}

void SubIntfSm::doEvaluateInterfaceConfiguration(IntfId intfId) {
  FAST_TRACE(8, "SubIntfSm::doEvaluateInterfaceConfiguration");
  // The id may have been taken back by the time this is called; then it leaves only a trace.
  if (const auto subIntf = subIntfConfig(intfId)) {
    subIntf->doEvaluateInterfaceConfiguration();
  } else {
    FAST_TRACE(1, "subIntfConfig doesn't exist");
  }
}

void SubIntfSm::doEvaluateQueuedIntf(IntfId intfId) {
  const auto subIntf = subIntfConfig(intfId);
  // Taken back while it waited in the queue.
  if (!subIntf) return;
  if (subIntf->initialized()) {
    subIntf->doEvaluateInterfaceConfiguration();
  } else {
    // This ends in an evaluation of its own, so none is needed here.
    subIntf->handleInitialized();
  }
  // This one no longer waits, so the parent's next update must queue it again. The flag is cleared
  // after the evaluation, because a change of VLAN id in there can set it. There is no parent
  // entry if initialisation stopped for lack of hardware support.
  if (const auto parent = parentIntf(subIntf->parentIntfId())) parent->allQueuedIs(false);
}

void SubIntfSm::doSyncQueuedMtu(IntfId intfId) {
  if (const auto subIntf = subIntfConfig(intfId)) subIntf->handleMtu();
}

// True asks for another attempt. One that has been taken back gives false, so retries for it end.
bool SubIntfSm::retryNeeded(IntfId intfId) {
  const auto subIntf = subIntfConfig(intfId);
  if (!subIntf) return false;
  // The status entries it lacked may have arrived since the last attempt.
  if (!subIntf->initialized()) subIntf->handleInitialized();
  return !subIntf->doEvaluateInterfaceConfigurationWithRetval();
}

// Falls back to the bridge's address when none is configured, which the copy shows as zero, and
// also when the subinterface is not released.
Lanx::EthAddr SubIntfSm::getIntfMacAddr(IntfId intfId) const {
  const Interface::SubIntfConfig* config = subIntfConfigAfterCodef(intfId);
  return config && !config->addr().isZero() ? config->addr() : bridgingConfig()->bridgeMacAddr();
}

// Gives null until the subinterface is initialised, even if its status entry already exists in the
// directory.
Interface::EthIntfStatus* SubIntfSm::intfStatusInUse(IntfId intfId) const {
  const auto subIntf = subIntfConfig(intfId);
  return subIntf && subIntf->initialized() ? subIntf->subIntfStatus() : nullptr;
}

// A default IntfId stands for a device that is no subinterface; the callers below test for it as
// false.
IntfId SubIntfSm::intfIdOfDevice(const Vek::String8& ifName) const {
  return isSubIntf(ifName) ? getIntfIdFromKernelDeviceName(ifName) : IntfId();
}

// A device that is no subinterface counts as present, so it is not taken for one whose
// configuration has gone. A subinterface name that yields no id counts as absent.
bool SubIntfSm::intfPresentInConfig(const Vek::String8& ifName) const {
  const IntfId intfId = intfIdOfDevice(ifName);
  return intfId ? subIntfConfigDir()->intfConfig().contains(intfId) : !isSubIntf(ifName);
}

// Unlike intfPresentInConfig, this answers false for a device that is no subinterface.
bool SubIntfSm::intfPresentInStatus(const Vek::String8& ifName) const {
  const IntfId intfId = intfIdOfDevice(ifName);
  return intfId && subIntfStatusDir()->intfStatus(intfId);
}

Vek::Ptr<Interface::IntfStatusLocal> SubIntfSm::intfStatusLocal(const Vek::String8& ifName) const {
  const IntfId intfId = intfIdOfDevice(ifName);
  return intfId ? subIntfStatusLocalDir()->intfStatusLocal(intfId) : nullptr;
}

Vek::Ptr<SubIntfSm> subIntfSmFactory(
    Vek::String8 fabricDeviceName, int socketFd, int netlinkFd,
    const Vek::Ptr<KernelOperState::KernelOperStateManager>& kernelOperStateManager,
    const Vek::Ptr<KernelOperState::Root>& kernelOperStateRoot,
    const Vek::Ptr<Bridging::Config>& bridgingConfig,
    const Vek::PtrConst<Bridging::HwCapabilities>& bridgingHwCapabilities,
    const Vek::Ptr<KernelNetNsInfo::Root>& netNsCollection,
    const Vek::PtrConst<Interface::AllIntfNamespaceConfigDir>& allIntfNamespaceConfigDir,
    const Vek::PtrConst<Vek::Clock>& clock, Agent* orvoAgent,
    const Vek::PtrConst<KernelNetworkInfo::Root>& kernelIntfCollection,
    const Vek::Ptr<Interface::SubIntfStatusDir>& subIntfStatusDir,
    const Vek::Ptr<Interface::SubIntfStatusLocalDir>& subIntfStatusLocalDir,
    const Vek::PtrConst<Interface::SubIntfConfigDir>& subIntfConfigDir,
    const Vek::PtrConst<Interface::Hardware::Capability>& intfHwCapability,
    const Vek::PtrConst<Interface::Hardware::SubIntfStatusDir>& subIntfHwStatusDir,
    const Vek::PtrConst<Interface::AllIntfStatusDir>& allIntfStatusDir,
    const Vek::Ptr<OrvoWupState>& wupState, bool standbyMode) {
  return Vek::make<SubIntfSm>(std::move(fabricDeviceName), socketFd, netlinkFd, kernelOperStateManager,
                              kernelOperStateRoot, bridgingConfig, bridgingHwCapabilities, netNsCollection,
                              allIntfNamespaceConfigDir, clock, orvoAgent, kernelIntfCollection,
                              subIntfStatusDir, subIntfStatusLocalDir, subIntfConfigDir, intfHwCapability,
                              subIntfHwStatusDir, allIntfStatusDir, wupState, standbyMode);
}

}  // namespace Orvo
