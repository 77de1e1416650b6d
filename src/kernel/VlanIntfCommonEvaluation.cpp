// The evaluation of one interface against the kernel.

#include "kernel/VlanIntfCommon.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("Orvo", "VlanIntfCommon");

namespace Orvo {
namespace {

constexpr std::string_view evaluationSignature =
    "bool Orvo::VlanIntfCommon::doEvaluateInterfaceConfigurationWithRetval(bool, bool, Lanx::IntfId, U16, "
    "Vek::String, Vek::String, Vek::String, const Interface::EthIntfStatus::Ptr&, "
    "const Interface::EthIntfStatusLocal::Ptr&)";

}  // namespace

bool VlanIntfCommon::doEvaluateInterfaceConfigurationWithRetval(
    bool initialized, bool preparedToDie, Lanx::IntfId intfId, uint16_t vlanId,
    const Vek::String8& baseDeviceName, const Vek::String8& deviceName, const Vek::String8& name,
    const Vek::Ptr<Interface::EthIntfStatus>& intfStatus,
    const Vek::Ptr<Interface::EthIntfStatusLocal>& intfStatusLocal) {
  TIMED_RECORD(8, "initialized=", initialized, " preparedToDie=", preparedToDie, " intfId=", intfId,
               " vlanId=", vlanId, " base=", baseDeviceName, " device=", deviceName);
  FAST_TRACE(8, "VlanIntfCommon::doEvaluateInterfaceConfigurationWithRetval initialized=", initialized,
             " preparedToDie=", preparedToDie, " intfId=", intfId, " vlanId=", vlanId,
             " base=", baseDeviceName, " device=", deviceName);
  continueProcessingIs(false);
  if (!initialized || unnameableIntfs_.contains(intfId)) return true;
  if (preparedToDie) {
    FAST_TRACE(8, evaluationSignature, " exiting because preparedToDie is true");
    return true;
  }
  awaitedVlanId_.erase(intfId);

  const WantedDevice device{intfId, vlanId, baseDeviceName, deviceName, configuredNamespace(intfId)};
  FAST_TRACE(8, "VlanIntfCommon(", name,
             ")::doEvaluateInterfaceConfigurationWithRetval(): dstNs = ", device.ns);
  prepNs(device.ns);
  if (nsSocketFd(device.ns) == noSocket) {
    // Until its namespace is made, the interface has no device, as at a fresh start.
    if (!namespaceExists(device.ns)) {
      if (hasKernelDevice(intfId)) doDestroyVlanDevice(deviceName, intfStatusLocal);
      clearDeviceName(intfStatus.get());
    }
    return handleNoSocket(device.ns);
  }
  traceSourceNamespace(*intfStatusLocal);

  if (vlanId == 0) {
    FAST_TRACE(8, "vlan create not needed in dstNs ", device.ns, " vlanId ", vlanId);
    doDestroyVlanDevice(deviceName, intfStatusLocal);
    clearDeviceName(intfStatus.get());
    continueProcessingIs(true);
    return true;
  }
  const bool done = doPlaceDevice(device, intfStatusLocal);
  if (!hasKernelDevice(intfId)) clearDeviceName(intfStatus.get());
  // Not only while the fabric device is up: a device's address must not depend on when it was made.
  if (continueProcessing() && hasBridgeMacAddr()) doPublishDevice(device, *intfStatus);
  return done;
}

// A namespace that does not exist needs no retry: its coming queues every interface.
bool VlanIntfCommon::handleNoSocket(const Lanx::NamespaceName& dstNs) const {
  if (!namespaceExists(dstNs)) return true;
  TRACE(8, "VlanIntfCommon(", dstNs,
        ")::doEvaluateInterfaceConfigurationWithRetval(): No valid socket found for NS`");
  FAST_RECORD(8, "VlanIntfCommon(", dstNs,
              ")::doEvaluateInterfaceConfigurationWithRetval(): No valid socket found for NS");
  return false;
}

// Every namespace with a device of ours has a socket, so an entry that names another is merely wrong.
void VlanIntfCommon::traceSourceNamespace(const Interface::IntfStatusLocal& statusLocal) const {
  const Lanx::NamespaceName& srcNs = orDefault(statusLocal.netNsName());
  FAST_TRACE(8, evaluationSignature, " srcNs is: \"", srcNs, "\"");
  if (const int srcSockFd = nsSocketFd(srcNs); srcSockFd == noSocket) {
    FAST_TRACE(0, "Failed(srcSockFd > 0)  srcSockFd: ", srcSockFd, " srcNs: ", srcNs, " srcNsValid: 1");
  }
}

bool VlanIntfCommon::doPlaceDevice(const WantedDevice& device,
                                   const Vek::Ptr<Interface::IntfStatusLocal>& statusLocal) {
  const Lanx::NamespaceName srcNs = intfNamespace_.get(device.intfId);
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
  TRACE(8, "vlan create errorin dstNs. No retry. NS ", device.ns, " vlanId ", device.vlanId, " error ",
        status);
  FAST_RECORD(8, "vlan create error in dstNs. No retry. NS ", device.ns, " vlanId ", device.vlanId,
              " retval ", status);
  return true;
}

void VlanIntfCommon::clearDeviceName(Interface::EthIntfStatus* status) const {
  if (status && !isStandbyMode()) status->deviceNameIs({});
}

void VlanIntfCommon::doPublishDevice(const WantedDevice& device, Interface::EthIntfStatus& intfStatus) {
  handleMacAddr(true, device.intfId, device.name);
  if (!isStandbyMode()) intfStatus.deviceNameIs(device.name);
  kernelOperStateRoot()->intfStatusOperStatusSm()->doSyncIntfStatus(intfStatus.intfId());
}

}  // namespace Orvo
