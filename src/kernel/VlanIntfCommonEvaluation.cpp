// The evaluation of one interface against the kernel.

#include "kernel/VlanIntfCommon.h"
#include "vek/Trace.h"

// As the traces of the evaluation give it.
#define SIGNATURE                                                                                         \
  "bool Orvo::VlanIntfCommon::doEvaluateInterfaceConfigurationWithRetval(bool, bool, Lanx::IntfId, U16, " \
  "Vek::String, Vek::String, Vek::String, const Interface::EthIntfStatus::Ptr&, "                         \
  "const Interface::EthIntfStatusLocal::Ptr&)"

VEK_TRACE_FACILITY("Orvo", "VlanIntfCommon");

namespace Orvo {

bool VlanIntfCommon::doEvaluateInterfaceConfigurationWithRetval(
    bool initialized, bool preparedToDie, Lanx::IntfId intfId, uint16_t vlanId,
    const Vek::String8& baseDeviceName, const Vek::String8& deviceName, const Vek::String8& name,
    const Vek::Ptr<Interface::EthIntfStatus>& intfStatus,
    const Vek::Ptr<Interface::EthIntfStatusLocal>& intfStatusLocal) {
  FAST_TRACE(8, "VlanIntfCommon::doEvaluateInterfaceConfigurationWithRetval initialized=", initialized,
             " preparedToDie=", preparedToDie, " intfId=", intfId, " vlanId=", vlanId,
             " base=", baseDeviceName, " device=", deviceName);
  continueProcessingIs(false);
  if (!initialized || unnameableIntfs_.contains(intfId)) return true;
  if (preparedToDie) {
    FAST_TRACE(8, SIGNATURE " exiting because preparedToDie is true");
    return true;
  }
  awaitedVlanId_.erase(intfId);

  const WantedDevice device{intfId, vlanId, baseDeviceName, deviceName, configuredNamespace(intfId)};
  FAST_TRACE(8, "VlanIntfCommon(", name,
             ")::doEvaluateInterfaceConfigurationWithRetval(): dstNs = ", device.ns);
  prepNs(device.ns);
  if (nsSocketFd(device.ns) == noSocket) return handleNoSocket(device.ns);

  if (vlanId == 0) {
    doDestroyVlanDevice(deviceName, intfStatusLocal);
    continueProcessingIs(true);
    return true;
  }
  const bool done = doPlaceDevice(device, intfStatusLocal);
  if (continueProcessing() && isReadyForTraffic()) doPublishDevice(device, *intfStatus);
  return done;
}

// A namespace that does not exist needs no retry: its coming queues every interface.
bool VlanIntfCommon::handleNoSocket(const Lanx::NamespaceName& dstNs) const {
  if (!namespaceExists(dstNs)) return true;
  FAST_TRACE(8, "VlanIntfCommon(", dstNs,
             ")::doEvaluateInterfaceConfigurationWithRetval(): No valid socket found for NS");
  return false;
}

bool VlanIntfCommon::doPlaceDevice(const WantedDevice& device,
                                   const Vek::Ptr<Interface::IntfStatusLocal>& statusLocal) {
  const Lanx::NamespaceName srcNs = intfNamespace_.get(device.intfId);
  FAST_TRACE(8, SIGNATURE " srcNs is: \"", orDefault(srcNs), "\"");
  const uint16_t existing = deviceVlanId(device.name);
  if ((existing != 0 && existing != device.vlanId) || (!srcNs.empty() && srcNs != device.ns)) {
    doDestroyVlanDevice(device.name, statusLocal);
    // With the last device of a namespace goes its socket.
    prepNs(device.ns);
    if (nsSocketFd(device.ns) == noSocket) return handleNoSocket(device.ns);
  }

  FAST_TRACE(8, "doEvaluateInterfaceConfigurationWithRetval creating vlan device ", device.vlanId, " ns ",
             device.ns);
  const VlanCreateStatus status = doCreateVlanDevice(device);
  if (status != VlanCreated && status != VlanAlreadyExists) return handleCreateFailure(device, status);

  FAST_TRACE(8, "vlan created in dstNs ", device.ns, " return value ", status, " vlanId ", device.vlanId);
  FAST_TRACE(8, "created=", status == VlanCreated, ", existingDevice=", status == VlanAlreadyExists);
  setIntfStatusLocalNetNsName(statusLocal, device.ns);
  continueProcessingIs(true);
  return true;
}

bool VlanIntfCommon::handleCreateFailure(const WantedDevice& device, VlanCreateStatus status) {
  if (status == VlanCreateFailed) {
    FAST_TRACE(8, "vlan create failed in dstNs ", device.ns, " vlanId ", device.vlanId);
    if (!isVlanIdHeldBySibling(device)) return false;
    awaitedVlanId_.set(device.intfId, device.vlanId);
    return true;
  }
  if (status == VlanNameTooLong) unnameableIntfs_.insert(device.intfId);
  FAST_TRACE(8, "vlan create error in dstNs. No retry. NS ", device.ns, " vlanId ", device.vlanId, " retval ",
             status);
  return true;
}

void VlanIntfCommon::doPublishDevice(const WantedDevice& device, Interface::EthIntfStatus& intfStatus) {
  handleMacAddr(true, device.intfId, device.name);
  if (!isStandbyMode()) intfStatus.deviceNameIs(device.name);
  kernelOperStateRoot()->intfStatusOperStatusSm()->doSyncIntfStatus(intfStatus.intfId());
}

}  // namespace Orvo
