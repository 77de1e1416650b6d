// Making, configuring and deleting one device.

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "kernel/VlanIntfCommon.h"
#include "services/SyncMtu.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("Orvo", "VlanIntfCommon");

namespace Orvo {
namespace {

// Frames that the kernel sends with this priority carry it in their tag too.
constexpr unsigned controlPriority = 7;

}  // namespace

// Gives the interface its device, new or adopted, and records it by name, VLAN id and namespace. A
// new and an adopted device get the same records; other results return before a record is made.
VlanCreateStatus VlanIntfCommon::doCreateVlanDevice(const WantedDevice& device) {
  TIMED_RECORD(8, "creating vlan device ", device.vlanId);
  FAST_TRACE(8, "VlanIntfCommon::doCreateVlanDevice(vlanId=", device.vlanId, " base=", device.base,
             " device=", device.name, " netlinkFd=", netlinkFd_, ", dstNs= ", device.ns, ")");
  const VlanCreateStatus status = createOrAdopt(device);
  if (status != VlanCreated && status != VlanAlreadyExists) return status;

  deviceVlanIdIs(device.name, device.vlanId);
  // deviceVlanId lists the devices made or adopted, while this index also counts those of an
  // earlier run and can be searched by VLAN id.
  heldVlanId_.set(device.name, device.vlanId);
  intfNamespaceIs(device.intfId, device.ns);
  FAST_TRACE(8, "deviceVlanIdIs: ", device.name, ", ns ", device.ns, " vlanId ", device.vlanId);
  // Repeated for an adopted device, so priority 7 is mapped to 7 whichever way the device came. A
  // failure is traced by the callee and leaves the status as it is.
  setVlanDeviceEgressMap(device.name, controlPriority, controlPriority, nsSocketFd(device.ns));
  // An adopted device keeps its operational state; only a new one starts as dormant.
  if (status == VlanCreated) {
    kernelOperStateManager_->doSetOperState(device.name, Interface::IntfOperStatus::dormant, device.ns);
  }
  return status;
}

// VlanAlreadyExists only for the very device that is wanted; the kernel says so of any clash.
VlanCreateStatus VlanIntfCommon::createOrAdopt(const WantedDevice& device) {
  const auto create = [&] {
    return createVlanDevice(device.base, device.name, device.vlanId, netlinkFd_, device.ns);
  };
  VlanCreateStatus status = create();
  if (status != VlanAlreadyExists) return status;

  const int fd = nsSocketFd(device.ns);
  // EEXIST does not tell whether the name or the VLAN id clashed, so the device of that name is
  // looked up. If vlan10 is wanted with id 10 and is found with id 10 on the same base, it is
  // adopted; found with id 20, it is rebuilt.
  const std::optional<VlanDevice> found = findVlanDevice(device.name, fd);
  if (found && found->vlanId == device.vlanId && found->baseName == device.base) return VlanAlreadyExists;
  // Either way the kernel has no device of this name as wanted, so the old record goes, and
  // interfaces that wait for its VLAN id are queued.
  forgetDevice(device.name);
  // A result proves that it is a VLAN device, which may be replaced. Without one, the name belongs
  // to another kind of device or the id to another name, and nothing is deleted.
  if (found) {
    FAST_TRACE(0, "Rebuilding ", device.name, ", which has Vlan ", found->vlanId, " of ", found->baseName);
    destroyVlanDevice(device.name, fd);
    status = create();
  }
  // The second attempt can clash too, when the name is free again but another device has the id on
  // that base. Such a clash becomes VlanCreateFailed, so that VlanAlreadyExists keeps its narrow
  // meaning.
  if (status != VlanAlreadyExists) return status;
  FAST_TRACE(1, "Another device has the name ", device.name, " or Vlan ", device.vlanId, " of ", device.base);
  return VlanCreateFailed;
}

bool VlanIntfCommon::isVlanIdHeldBySibling(const WantedDevice& device) const {
  // The index knows ids but not bases, and the same id on two bases is no clash. So the kernel is
  // asked for the base of each other holder, in the namespace where that device lives; one that is
  // gone does not count.
  for (const Vek::String8& name : heldVlanId_.keysWith(device.vlanId)) {
    if (name == device.name) continue;
    const auto sibling = findVlanDevice(name, deviceSocketFd(intfIdOfDevice(name)));
    if (sibling && sibling->baseName == device.base) return true;
  }
  return false;
}

void VlanIntfCommon::doDestroyVlanDevice(const Vek::String8& name,
                                         const Vek::Ptr<Interface::IntfStatusLocal>& statusLocal) {
  const Lanx::IntfId intfId = intfIdOfDevice(name);
  // Looked up before intfNamespaceDel removes the record of where the device lives, on which the
  // choice of socket depends.
  const int fd = deviceSocketFd(intfId);
  FAST_TRACE(8, "VlanIntfCommon::doDestroyVlanDevice(name=", name, " fd=", fd, ")");
  destroyVlanDevice(name, fd);
  forgetDevice(name);
  intfNamespaceDel(intfId);
  setIntfStatusLocalNetNsName(statusLocal, Lanx::DEFAULT_NS);
  FAST_TRACE(8, "deviceVlanIdDel: ", name);
}

Lanx::IntfId VlanIntfCommon::holderOfVlanId(uint16_t vlanId, const Vek::String8& namePrefix) const {
  // Names are sorted within a VLAN id, so the first one from the prefix on either starts with it
  // or no name does. If id 10 is held by eth1.10 and vlan10, the prefix "vlan" finds vlan10; "fab"
  // also lands on vlan10, fails the test and gives an empty id.
  const Vek::String8 name = heldVlanId_.firstKeyWith(vlanId, namePrefix);
  return name.starts_with(namePrefix) ? intfIdOfDevice(name) : Lanx::IntfId();
}

void VlanIntfCommon::forgetDevice(const Vek::String8& name) {
  deviceVlanIdDel(name);
  const std::optional<uint16_t> vlanId = heldVlanId_.erase(name);
  if (!vlanId) return;
  // Wakes the waiting interfaces whatever their base; one that is still blocked finds out when it
  // is evaluated. keysWith returns a copy, so the index may change during the loop.
  for (const Lanx::IntfId intfId : awaitedVlanId_.keysWith(*vlanId)) queueIntf(intfId);
}

void VlanIntfCommon::setInterfaceUpOrDown(const Vek::String8& name, bool up, int fd) {
  // A VLAN id of 0 means that this machine has neither made nor adopted the device, and it must
  // not touch a foreign one.
  if (fd == noSocket || deviceVlanId(name) == 0) return;
  int error = 0;
  if (setInterfaceUpOrDownInternal(name, up, fd, &error) >= 0 || error == ENODEV || error == ENETDOWN) return;
  std::fprintf(stderr, "setInterfaceUpOrDown failure, %s errno %d\n", name.c_str(), error);
  std::exit(EXIT_FAILURE);
}

void VlanIntfCommon::maybeSetDeviceDown(const Vek::String8& name) {
  const int fd = deviceSocketFd(intfIdOfDevice(name));
  // The lookup fails without a trace, so a device that has vanished is passed over quietly before
  // the flags are read.
  if (deviceVlanId(name) != 0 && findVlanDevice(name, fd)) setInterfaceUpOrDown(name, false, fd);
}

void VlanIntfCommon::handleMacAddr(bool initialized, Lanx::IntfId intfId, const Vek::String8& deviceName) {
  // The check for a bridge address also protects the call below: getIntfMacAddr is then not zero,
  // as setKernelDeviceMacAddress asserts.
  if (!initialized || deviceVlanId(deviceName) == 0 || !hasBridgeMacAddr()) return;
  FAST_TRACE(8, "VlanIntfCommon(", intfId, ")::handleMacAddr()");
  const Lanx::EthAddr addr = getIntfMacAddr(intfId);
  FAST_TRACE(8, "Setting mac addr of ", intfId, " to ", addr);
  // The status follows the kernel: it is written after a successful change, and also if the
  // address was right already, but not after a failure.
  if (setKernelDeviceMacAddress(deviceName, addr, deviceSocketFd(intfId)) == 0) setIntfAddr(intfId, addr);
}

void VlanIntfCommon::setIntfAddr(Lanx::IntfId intfId, const Lanx::EthAddr& intfMacAddr) {
  Interface::EthIntfStatus* const status = intfStatusInUse(intfId);
  if (isStandbyMode() || !status) return;
  FAST_TRACE(8, "Setting ", traceNames().status, " addr for ", intfId, " to ", intfMacAddr);
  status->addrIs(intfMacAddr);
  status->routedAddrIs(intfMacAddr);
}

void VlanIntfCommon::doSyncMtu(const Vek::String8& deviceName, uint32_t baseMtu,
                               const Interface::IntfConfig& config, Interface::IntfStatus& status,
                               const Interface::IntfStatusLocal& statusLocal, int fd) {
  const bool hasDevice = deviceVlanId(deviceName) != 0;
  // Called even without a device, which `hasDevice` tells it. A failure ends in the trace and is
  // not reported to the caller.
  if (!Interface::syncMtu(&status, &statusLocal, &config, !isStandbyMode(), hasDevice, fd, baseMtu)) {
    FAST_TRACE(0, "Error setting the link mtu for interface ", config.intfId());
  }
}

}  // namespace Orvo
