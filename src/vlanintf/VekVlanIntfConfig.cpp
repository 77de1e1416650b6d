/*
 * Carries one VLAN interface from its configuration to a kernel device and back, leaving the
 * device work itself to VlanIntfSm. handleInitialized() adopts the two status entries and queues
 * the interface; an evaluation then sets up the device and applies its up state and MTU. When an
 * entry goes or no longer matches, doWithdraw() returns the interface to waiting. `initialized`
 * guards the use of the entries, `operational_` holds back the up state until the device can carry
 * traffic, and a non-empty `deviceName_` tells removal that there is something to undo.
 */
#include "vlanintf/VekVlanIntfConfig.h"

#include "lanx/Devices.h"
#include "vek/Trace.h"
#include "vlanintf/VlanDeviceName.h"

VEK_TRACE_FACILITY("VlanIntfSm");

namespace Orvo {

using Interface::VlanIntfConfig;
using Interface::VlanIntfStatus;
using Interface::VlanIntfStatusLocal;

VlanIntfSm::VekVlanIntfConfig::VekVlanIntfConfig(const Vek::PtrConst<VlanIntfConfig>& config,
                                                 VlanIntfSm* vlanIntfSm)
    : vlanIntfSm_(vlanIntfSm) {
  config_.watch(config)
      .on(VlanIntfConfig::onEnabledStateLocal, [this] { handleEnabled(); })
      .on(VlanIntfConfig::onMtu, [this] { handleMtu(); })
      .on(VlanIntfConfig::onAddr, [this] { handleMacAddr(); })
      .onDeferred(VlanIntfConfig::onSource, [this] { maybeInitialize(); });
  vlanIntfStatus_.onDeferred(VlanIntfStatus::onMaxMtu, [this] { handleMtu(); });
  offeredStatus_.onDeferred(VlanIntfStatus::onSource, [this] { maybeInitialize(); });
  offeredStatusLocal_.onDeferred(VlanIntfStatusLocal::onSource, [this] { maybeInitialize(); });
}

void VlanIntfSm::VekVlanIntfConfig::handleInitialized() {
  FAST_TRACE(8, "VlanIntfSm(", intfId(), ")::handleInitialized()");
  if (!hasVlanId(intfId())) {
    FAST_TRACE(0, "VlanIntfSm: ignoring ", intfId(), ", which has no VLAN id");
    return;
  }
  // The port follows the configuration alone, so it is brought in step even if the status entries
  // are not there yet.
  vlanIntfSm_->doSyncCpuPort(vlanId());
  if (!adoptStatusEntries()) {
    FAST_TRACE(8, "VlanIntfSm: no visd or visld yet for ", intfId(), " source ", config()->source());
    return doWithdraw();
  }
  initializedIs(true);
  VEK_ASSERT_TEXT(Lanx::VlanIntfId::isVlanIntfId(intfId()), "Lanx::VlanIntfId::isVlanIntfId( intfId() )");
  vlanIntfSm_->intfIs(intfId(), true);
  deviceName_ = Lanx::deviceName(intfId());
  vlanIntfSm_->doSyncMaxMtu(*vlanIntfStatus());
  vlanIntfSm_->queueIntf(intfId());
}

template <class Entry>
bool VlanIntfSm::VekVlanIntfConfig::isOurs(const Entry* entry) const {
  return entry && vlanIntfSm_->dynVlanIntfList()->isSourceOf(entry->source(), *config());
}

// Watches whatever the directories hold now, matching or not, so that a source written later
// brings another attempt. It adopts both entries or neither; on failure the old ones stay in
// place, because doWithdraw() still needs them to destroy the device.
bool VlanIntfSm::VekVlanIntfConfig::adoptStatusEntries() {
  const auto status = vlanIntfSm_->vlanIntfStatusDir()->intfStatus(intfId());
  const auto statusLocal = vlanIntfSm_->vlanIntfStatusLocalDir()->intfStatusLocal(intfId());
  offeredStatus_.watch(status);
  offeredStatusLocal_.watch(statusLocal);
  if (!isOurs(status.get()) || !isOurs(statusLocal.get())) return false;

  // A new entry does not know which namespace the existing device is in, and the socket is looked
  // up through this entry. The name has to be copied before the old entry is replaced below.
  if (const auto* previous = vlanIntfStatusLocal()) {
    FAST_TRACE(8, "VlanIntfSm: ", deviceName_, ": was in NS: ", previous->netNsName(),
               ", copying to new vlanIntfStatusLocal");
    statusLocal->netNsNameIs(previous->netNsName());
  }
  vlanIntfStatusIs(status);
  vlanIntfStatusLocalIs(statusLocal);
  return true;
}

void VlanIntfSm::VekVlanIntfConfig::handleIntfStatusChanged() {
  FAST_TRACE(8, "VlanIntfSm(", intfId(), ")::handleIntfStatusChanged()");
  maybeInitialize();
}

void VlanIntfSm::VekVlanIntfConfig::handleIntfStatusLocalChanged() {
  FAST_TRACE(8, "void Orvo::VlanIntfSm::VekVlanIntfConfig::handleIntfStatusLocalChanged() for ", intfId());
  maybeInitialize();
}

// An entry that its agent has made anew is as empty as a first one, and one that has gone, or is no longer
// this configuration's, takes the device with it.
void VlanIntfSm::VekVlanIntfConfig::maybeInitialize() {
  const bool isCurrent =
      vlanIntfSm_->vlanIntfStatusDir()->intfStatus(intfId()).get() == vlanIntfStatus() &&
      vlanIntfSm_->vlanIntfStatusLocalDir()->intfStatusLocal(intfId()).get() == vlanIntfStatusLocal();
  // Entries are compared by identity, so one made anew counts as changed even with equal contents.
  // If nothing changed, the interface is not queued again.
  if (!initialized() || !isCurrent || !isOurs(vlanIntfStatus()) || !isOurs(vlanIntfStatusLocal())) {
    handleInitialized();
  }
}

// Without its status entries the interface is as if it had never been set up: it has no device, not even one
// that an earlier run left, and it waits for them again.
void VlanIntfSm::VekVlanIntfConfig::doWithdraw() {
  if (initialized()) {
    FAST_TRACE(8, "VlanIntfSm(", intfId(), ")::doWithdraw()");
    vlanIntfSm_->forgetIntf(intfId());
    initializedIs(false);
    operational_ = false;
  }
  // The test is for the device, not for `initialized`, and the name is derived from the id,
  // because `deviceName_` is empty for a device left by an earlier run.
  if (vlanIntfSm_->hasKernelDevice(intfId())) {
    vlanIntfSm_->doDestroyVlanDevice(Lanx::deviceName(intfId()), vlanIntfStatusLocal());
  }
  vlanIntfSm_->clearDeviceName(vlanIntfStatus());
  deviceName_.clear();
  // The entries are let go last, since destroying the device and clearing its name both use them.
  vlanIntfStatusIs(nullptr);
  vlanIntfStatusLocalIs(nullptr);
}

void VlanIntfSm::VekVlanIntfConfig::doEvaluateInterfaceConfiguration() {
  if (!doEvaluateInterfaceConfigurationWithRetval()) {
    vlanIntfSm_->addIntfToRetryCollection(intfId(), deviceName_);
  }
}

bool VlanIntfSm::VekVlanIntfConfig::doEvaluateInterfaceConfigurationWithRetval() {
  FAST_TRACE(8, "VlanIntfSm(", intfId(), ")::doEvaluateInterfaceConfigurationWithRetval()");
  const bool done = vlanIntfSm_->doEvaluateInterfaceConfigurationWithRetval(
      initialized(), preparedToDie_, intfId(), Lanx::VlanIntfId::vlanId(intfId()),
      vlanIntfSm_->fabricDeviceName(), deviceName_, config()->name(), vlanIntfStatus(),
      vlanIntfStatusLocal());
  // If processing is not to go on, the up state and MTU are left alone and the evaluation's own
  // result decides about a retry.
  if (!vlanIntfSm_->continueProcessing()) return done;

  if (vlanIntfSm_->isReadyForTraffic()) {
    operational_ = true;
  } else {
    FAST_TRACE(0, "Vlan not ready, fabricUp ", vlanIntfSm_->fabricUp(), ", bridgeMac ",
               vlanIntfSm_->bridgingConfig()->bridgeMacAddr());
  }
  handleEnabled();
  handleMtu();
  return true;
}

// The port is updated even before the interface is initialized; doSyncUpOrDown() does its own
// check before it touches the device.
void VlanIntfSm::VekVlanIntfConfig::handleEnabled() {
  FAST_TRACE(8, "VlanIntfSm(", intfId(), ")::handleEnabled()");
  if (hasVlanId(intfId())) vlanIntfSm_->doSyncCpuPort(vlanId());
  doSyncUpOrDown();
}

void VlanIntfSm::VekVlanIntfConfig::doSyncUpOrDown() {
  if (!initialized() || !operational_) return;
  VEK_ASSERT_TEXT(!deviceName_.empty(), "deviceName()");
  // With Vlan20 enabled and 20 among the secondary VLANs, `up` is false and the device is set down
  // explicitly, so a VLAN that becomes secondary does not stay up.
  const bool up =
      config()->enabled() && !vlanIntfSm_->privateVlanLibState()->secondaryVlan().contains(vlanId());
  vlanIntfSm_->setInterfaceUpOrDown(deviceName_, up, nsSocketFd(__func__));
}

void VlanIntfSm::VekVlanIntfConfig::handleMtu() {
  if (!initialized()) return;
  FAST_TRACE(8, "VlanIntfSm(", intfId(), ")::handleMtu()");
  // The fabric device's MTU is read afresh on each call, as it can change without any change to
  // this interface's configuration.
  const uint32_t baseMtu = vlanIntfSm_->kernelIntfCollection()->mtuOf(vlanIntfSm_->fabricDeviceName());
  vlanIntfSm_->doSyncMtu(deviceName_, baseMtu, *config(), *vlanIntfStatus(), *vlanIntfStatusLocal(),
                         nsSocketFd(__func__));
}

// Dereferences the status-local entry, so callers must have checked `initialized` first.
int VlanIntfSm::VekVlanIntfConfig::nsSocketFd(const char* operation) const {
  const int fd = vlanIntfSm_->nsSocketFdFromIntfStatusLocal(vlanIntfStatusLocal());
  FAST_TRACE(8, "VlanIntfSm(", config()->name(), ")::", operation, "(): ns in IntfStatus is: \"",
             vlanIntfStatusLocal()->netNsName(), "\" fd: ", fd);
  return fd;
}

void VlanIntfSm::VekVlanIntfConfig::handleMacAddr() {
  vlanIntfSm_->handleMacAddr(initialized(), intfId(), deviceName_);
}

void VlanIntfSm::VekVlanIntfConfig::doPrepareToDie() {
  FAST_TRACE(8, "VlanIntfSm(", intfId(), ")::doPrepareToDie() initialized: ", initialized());
  // What it once set up has to go, also if it is waiting for its status entries again.
  if (!deviceName_.empty()) {
    vlanIntfSm_->forgetIntf(intfId());
    vlanIntfSm_->doDestroyVlanDevice(deviceName_, vlanIntfStatusLocal());
    // The namespace is reset only after the device is destroyed, because that call is given this
    // entry.
    vlanIntfStatusLocal()->netNsNameIs(Lanx::DEFAULT_NS);
    vlanIntfSm_->clearDeviceName(vlanIntfStatus());
    // Handed to each evaluation, so that a late one can tell that the interface is on its way out.
    preparedToDie_ = true;
  }
  // Another configuration may take its place, or none.
  if (hasVlanId(intfId())) vlanIntfSm_->doSyncCpuPort(vlanId());
}

}  // namespace Orvo
