/*
 * Takes one released subinterface from its copied configuration to its VLAN id, operational
 * status, registration and device. It becomes initialised only when subinterfaces are supported
 * and its status, status-local and hardware status entries all exist; if one of those goes,
 * doWithdraw undoes the setup and a later initialisation starts afresh. Each evaluation looks the
 * entries up again, settles the VLAN id, then the operational status, then the device.
 * Subinterfaces of one parent share its VLAN id counts, so giving up an id can queue the siblings.
 */
#include "subintf/VekSubIntfConfig.h"

#include "subintf/KernelDeviceName.h"
#include "subintf/SubIntfConfigCodef.h"
#include "subintf/SubIntfsUnderParent.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("SubIntfSm");

namespace Orvo {

using Interface::SubIntfConfig;
using Interface::SubIntfStatus;

// Subinterface numbers run from 1 to 4094, so one parent cannot have more users of an id than
// this, and the count fits well within int16_t.
constexpr int16_t maxVlanIdCount = 4095;

SubIntfSm::VekSubIntfConfig::VekSubIntfConfig(Lanx::IntfId intfId, SubIntfSm* subIntfSm)
    : subIntfSm_(subIntfSm), deviceName_(kernelDeviceName(intfId)) {
  const auto evaluate = [this] { doEvaluateInterfaceConfiguration(); };
  // The copy starts without the configured values; the copier writes them later, and each write
  // comes back through these handlers, which do nothing of substance until isCopied is true.
  config_.watch(Vek::make<SubIntfConfig>(intfId))
      .on(SubIntfConfig::onVlanId, evaluate)
      .on(SubIntfConfig::onEncapType, evaluate)
      .on(SubIntfConfig::onEnabledStateLocal, evaluate)
      .on(SubIntfConfig::onMtu, [this] { handleMtu(); })
      .on(SubIntfConfig::onAddr, [this] { handleMacAddr(); });
  subIntfStatus_.onDeferred(SubIntfStatus::onMaxMtu, [this] { handleMtu(); })
      .onDeferred(SubIntfStatus::onOperStatus, [this] { handleOperStatusOnStandby(); })
      .onReplaced([this] {
        // While handleInitialized looks up the entries, initialized() is still false and this is
        // skipped; the call there makes up for it. Afterwards it serves a status entry that
        // replaces another.
        if (initialized() && subIntfStatus()) subIntfSm_->doSyncMaxMtu(*subIntfStatus());
      });
  subIntfHwStatus_.onDeferred(Interface::Hardware::SubIntfStatus::onHardwareSuccess,
                              [this] { handleHardwareStatus(); });
}

void SubIntfSm::VekSubIntfConfig::handleInitialized() {
  FAST_TRACE(8, "SubIntfSm(", intfId(), ")::handleInitialized()");
  // Nothing is entered anywhere yet. A change in support queues every released subinterface, which
  // leads back here.
  if (!subIntfSm_->intfHwCapability()->subintfSupported()) {
    FAST_TRACE(8, "SubIntfSm(", intfId(), ")::handleInitialized() SubIntfHwCapability : 0");
    return;
  }
  // Not initialised at this point, so this only removes a device left from before and clears the
  // device name.
  if (!hasStatusEntries()) doWithdraw();
  doFindStatusEntries();
  const auto parent = subIntfSm_->parentIntfIs(parentIntfId(), parentIntfId(), subIntfSm_);
  // Joins the parent even if entries are still missing, so that the parent's updates queue it and
  // give it another chance to initialise.
  parent->subIntfIs(intfId(), true);
  // The newcomer is not in the queue, so the parent can no longer claim that all its members are.
  parent->allQueuedIs(false);
  subIntfSm_->intfIs(intfId(), true);
  // Initialised implies that all three entries are set. handleMtu and nsSocketFd rely on that when
  // they use them without a check.
  if (subIntfStatus() && subIntfStatusLocal() && subIntfHwStatus()) {
    initializedIs(true);
    subIntfSm_->doSyncMaxMtu(*subIntfStatus());
  }
  // Also reached when initialisation did not succeed; the evaluation then puts the subinterface in
  // the retry collection.
  doEvaluateInterfaceConfiguration();
}

// Takes whatever the directories hold now, so each of the three can become null.
void SubIntfSm::VekSubIntfConfig::doFindStatusEntries() {
  subIntfStatusIs(subIntfSm_->subIntfStatusDir()->intfStatus(intfId()));
  subIntfStatusLocalIs(subIntfSm_->subIntfStatusLocalDir()->intfStatusLocal(intfId()));
  subIntfHwStatusIs(subIntfSm_->subIntfHwStatusDir()->intfStatus(intfId()));
}

// Asks the directories and not the entries held here, which may already have been removed or
// replaced there.
bool SubIntfSm::VekSubIntfConfig::hasStatusEntries() const {
  return subIntfSm_->subIntfStatusDir()->intfStatus(intfId()) &&
         subIntfSm_->subIntfStatusLocalDir()->intfStatusLocal(intfId()) &&
         subIntfSm_->subIntfHwStatusDir()->intfStatus(intfId());
}

// Without all three entries the subinterface is as if it had never been set up: it counts no VLAN id and has
// no device, not even one that an earlier run left, until they are back.
void SubIntfSm::VekSubIntfConfig::doWithdraw() {
  if (initialized()) {
    FAST_TRACE(8, "SubIntfSm(", intfId(), ")::doWithdraw()");
    // First, because it may queue the siblings, one of which can now be the sole user of the id.
    setVlanId(0);
    registeredIs(false);
    doClearOperStatus();
    // From here on the queue and the retries go through handleInitialized again.
    initializedIs(false);
  }
  // Outside the block above, since a device can exist without this object ever having been
  // initialised.
  if (subIntfSm_->hasKernelDevice(intfId())) {
    subIntfSm_->doDestroyVlanDevice(deviceName_, subIntfStatusLocal());
  }
  subIntfSm_->clearDeviceName(subIntfStatus());
}

// Asks for a retry in three cases: the subinterface is supported but not initialised, the
// evaluation reports that it is not done, or the subinterface is up while its device carries no
// VLAN id.
void SubIntfSm::VekSubIntfConfig::doEvaluateInterfaceConfiguration() {
  FAST_TRACE(8, "SubIntfSm(", intfId(), ")::doEvaluateInterfaceConfiguration()");
  if (!initialized()) {
    FAST_TRACE(8, "Not initialized");
    if (!subIntfSm_->intfHwCapability()->subintfSupported()) return;
  } else if (doEvaluateInterfaceConfigurationWithRetval()) {
    // initialized() is asked again because the evaluation may just have withdrawn the
    // subinterface.
    const bool isUpWithoutDevice =
        initialized() && isCopied() && isUp() && subIntfSm_->deviceVlanId(deviceName_) == 0;
    if (!isUpWithoutDevice) return;
  }
  FAST_TRACE(8, "SubIntfSm(", intfId(), ")::doEvaluateInterfaceConfiguration() retry: 1");
  subIntfSm_->addIntfToRetryCollection(intfId(), deviceName_);
}

// True means that nothing calls for a retry, not that the device is in place: it is also the
// answer for one that is not initialised, not yet copied or just withdrawn.
bool SubIntfSm::VekSubIntfConfig::doEvaluateInterfaceConfigurationWithRetval() {
  FAST_TRACE(8, "SubIntfSm(", intfId(), ")::doEvaluateInterfaceConfigurationWithRetval()");
  if (!initialized()) {
    FAST_TRACE(8, "Not initialized");
    return true;
  }
  if (!isCopied()) {
    FAST_TRACE(8, "bool Orvo::SubIntfSm::VekSubIntfConfig::doEvaluateInterfaceConfigurationWithRetval()",
               ": Codef Entry NOT initialized");
    return true;
  }
  if (!hasStatusEntries()) {
    // Withdrawal needs the entries still held here, so it comes before they are looked up again.
    doWithdraw();
    doFindStatusEntries();
    return true;
  }
  // An entry may have been replaced since the last evaluation, so the current ones are taken up
  // each time.
  doFindStatusEntries();
  // A number that no device can carry is as good as none.
  setVlanId(Bridging::VlanId::isValid(config()->vlanId()) ? config()->vlanId() : 0);
  doSetOperStatus();
  const bool done = subIntfSm_->doEvaluateInterfaceConfigurationWithRetval(
      initialized(), preparedToDie(), intfId(), curVlanId(), kernelDeviceName(parentIntfId()), deviceName_,
      config()->name(), subIntfStatus(), subIntfStatusLocal());
  // Follows doSetOperStatus, so that the registration matches the new status.
  registeredIs(isUp());
  if (!subIntfSm_->continueProcessing()) {
    // The evaluation ends early here, but a subinterface that is down must not keep its device up.
    if (!isUp()) subIntfSm_->maybeSetDeviceDown(deviceName_);
    return done;
  }
  subIntfSm_->setInterfaceUpOrDown(deviceName_, isUp(), nsSocketFd(__func__));
  handleMtu();
  return true;
}

// The copier enters its collection when it has filled the copy.
bool SubIntfSm::VekSubIntfConfig::isCopied() const {
  // During the filling, a change of MTU could otherwise be evaluated with the VLAN id still unset.
  return subIntfSm_->subIntfConfigCodef()->subIntfConfigEntrySm().contains(intfId());
}

// Only the subinterface that is evaluated judges itself: the first user of an id stays valid until its turn.
void SubIntfSm::VekSubIntfConfig::setVlanId(uint16_t vlanId) {
  const auto parent = subIntfSm_->parentIntf(parentIntfId());
  // Without a parent entry nothing has been counted, so there is nothing to correct.
  if (!parent) return;
  // Changes the count of one id and returns the new number of users. Id 0 means none and is not
  // counted.
  const auto count = [&parent](uint16_t counted, int step) {
    const auto users = static_cast<int16_t>(parent->vlanIdCount(counted) + step);
    VEK_ASSERT(users >= 0 && users <= maxVlanIdCount);
    parent->vlanIdCountIs(counted, users);
    return users;
  };
  if (vlanId != curVlanId()) {
    // With two users of VLAN 10, the later one is invalid. When the first leaves, the count drops
    // to 1 and the siblings are queued, so the remaining one finds itself valid. A drop from 3 to
    // 2 frees nobody and queues nothing.
    if (curVlanId() != 0 && count(curVlanId(), -1) == 1) subIntfSm_->handleParentIntfUpdate(parentIntfId());
    curVlanIdIs(vlanId);
    if (vlanId != 0) count(vlanId, +1);
  }
  // More than one user makes this one invalid. For id 0 the count stays at 0, so having no id is
  // no conflict.
  invalidCfgIs(parent->vlanIdCount(vlanId) > 1);
}

// Whether the kernel's operational state follows this subinterface.
void SubIntfSm::VekSubIntfConfig::registeredIs(bool registered) {
  KernelOperState::Root& registry = *subIntfSm_->kernelOperStateRoot();
  if (registered) {
    // In standby only the status-local entry is registered; the status entry is left alone, here
    // and on removal.
    if (!subIntfSm_->isStandbyMode()) registry.intfStatusDir()->intfStatusIs(subIntfStatus());
    registry.intfStatusLocalDir()->intfStatusLocalIs(subIntfStatusLocal());
  } else {
    if (!subIntfSm_->isStandbyMode()) registry.intfStatusDir()->intfStatusDel(intfId());
    registry.intfStatusLocalDir()->intfStatusLocalDel(intfId());
  }
}

// The status-local entry must be set, as it is read here without a check.
int SubIntfSm::VekSubIntfConfig::nsSocketFd(const char* operation) const {
  const int fd = subIntfSm_->nsSocketFdFromIntfStatusLocal(subIntfStatusLocal());
  FAST_TRACE(8, "SubIntfSm(", intfId(), ")::", operation, "(): ns in IntfStatus is: \"",
             subIntfStatusLocal()->netNsName(), "\" fd: ", fd,
             " this: ", Vek::Hex{reinterpret_cast<uintptr_t>(this)});
  return fd;
}

void SubIntfSm::VekSubIntfConfig::handleMtu() {
  // Until both hold, either the entries used below may be null or the copied MTU may not have
  // arrived.
  if (!initialized() || !isCopied()) return;
  const uint32_t baseMtu = subIntfSm_->kernelIntfCollection()->mtuOf(kernelDeviceName(parentIntfId()));
  subIntfSm_->doSyncMtu(deviceName_, baseMtu, *config(), *subIntfStatus(), *subIntfStatusLocal(),
                        nsSocketFd(__func__));
}

void SubIntfSm::VekSubIntfConfig::handleMacAddr() {
  FAST_TRACE(8, "SubIntfSm(", intfId(), ")::handleMacAddr( ", initialized(), ", ", deviceName_, " )");
  subIntfSm_->handleMacAddr(initialized(), intfId(), deviceName_);
}

void SubIntfSm::VekSubIntfConfig::handleHardwareStatus() {
  FAST_TRACE(8, "SubIntfSm(", intfId(), ")::handleHardwareStatus()");
  // While not initialised, a new hardware status is picked up by handleInitialized instead.
  if (initialized()) doEvaluateInterfaceConfiguration();
}

// In standby the operational status is the other supervisor's, and the device follows it.
void SubIntfSm::VekSubIntfConfig::handleOperStatusOnStandby() {
  if (!subIntfSm_->isStandbyMode()) return;
  FAST_TRACE(8, "SubIntfSm(", intfId(), ")::handleOperStatusOnStandby()");
  if (initialized()) doEvaluateInterfaceConfiguration();
}

void SubIntfSm::VekSubIntfConfig::doPrepareToDie() {
  FAST_TRACE(8, "SubIntfSm(", intfId(), ")::doPrepareToDie()");
  // Must come before the parent entry can go, since setVlanId does nothing without one and the
  // count would stay too high.
  setVlanId(0);
  // After setVlanId, which can queue this subinterface along with its siblings.
  subIntfSm_->forgetIntf(intfId());
  if (const auto parent = subIntfSm_->parentIntf(parentIntfId())) {
    parent->subIntfDel(intfId());
    // The last subinterface takes the parent's entry with it.
    if (parent->subIntf().empty()) subIntfSm_->parentIntfDel(parentIntfId());
  }
  // Leaves the device in place if the subinterface could be released again, as when its copy is
  // only being renewed.
  subIntfSm_->maybeDestroyDevice(intfId());
  // The status keeps the device name for as long as the device is there.
  if (!subIntfSm_->hasKernelDevice(intfId())) subIntfSm_->clearDeviceName(subIntfStatus());
  registeredIs(false);
  // However its entries go, a subinterface that has gone holds no boot stage.
  waitsForHardwareIs(false);
  preparedToDieIs(true);
}

}  // namespace Orvo
