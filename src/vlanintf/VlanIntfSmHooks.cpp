// What the kernel VLAN device layer asks about VLAN interfaces.

#include "bridging/CpuPort.h"
#include "lanx/Devices.h"
#include "vlanintf/VekInputVlanIntfAddr.h"
#include "vlanintf/VekVlanIntfConfig.h"
#include "vlanintf/VlanDeviceName.h"
#include "vlanintf/VlanIntfSm.h"

namespace Orvo {

// An interface without a machine has no released configuration, so there is nothing to evaluate.
void VlanIntfSm::doEvaluateInterfaceConfiguration(Lanx::IntfId intfId) {
  if (const auto intfSm = vlanIntfConfig(intfId)) intfSm->doEvaluateInterfaceConfiguration();
}

void VlanIntfSm::doSyncQueuedMtu(Lanx::IntfId intfId) {
  if (const auto intfSm = vlanIntfConfig(intfId)) intfSm->handleMtu();
}

// Not a passive question: it runs the evaluation and asks for a retry if that returns false. A
// withdrawn interface needs none.
bool VlanIntfSm::retryNeeded(Lanx::IntfId intfId) {
  const auto intfSm = vlanIntfConfig(intfId);
  return intfSm && !intfSm->doEvaluateInterfaceConfigurationWithRetval();
}

void VlanIntfSm::handleTakeover() {
  for (const auto& [intfId, intfSm] : vlanIntfConfig()) intfSm->handleInitialized();
}

// The configured address comes first, then one that another agent offers, then the bridge's.
Lanx::EthAddr VlanIntfSm::getIntfMacAddr(Lanx::IntfId intfId) const {
  // The bridge's address is the fallback, and without a released configuration it is final, so
  // offers count for configured interfaces only.
  Lanx::EthAddr addr = bridgingConfig()->bridgeMacAddr();
  const auto config = vlanIntfConfigAfterCodef(intfId);
  if (!config) return addr;
  if (!config->addr().isZero()) return config->addr();
  // The loop does not stop at a match: if two entries offer an address to the same interface, the
  // one visited last wins.
  for (const auto& [name, offer] : inputVlanIntfAddr()) {
    if (offer->offersAddrTo(intfId)) addr = offer->input()->macAddr();
  }
  return addr;
}

Interface::EthIntfStatus* VlanIntfSm::intfStatusInUse(Lanx::IntfId intfId) const {
  const auto intfSm = vlanIntfConfig(intfId);
  return intfSm ? intfSm->vlanIntfStatus() : nullptr;
}

// Converts the id back to a name and compares. Even if "vlan010" were parsed as VLAN 10, it would
// differ from "vlan10" and be rejected.
Lanx::IntfId VlanIntfSm::intfIdOfDevice(const Vek::String8& ifName) const {
  const Lanx::IntfId intfId = intfIdFromVlanDeviceName(ifName).value_or(Lanx::IntfId());
  return hasVlanId(intfId) && Lanx::deviceName(intfId) == ifName ? intfId : Lanx::IntfId();
}

// Looks in the unreleased sources, so an interface still waiting for its time slice already counts
// as configured.
bool VlanIntfSm::intfPresentInConfig(const Vek::String8& ifName) const {
  VEK_ASSERT(initialized());
  const auto intfId = intfIdFromVlanDeviceName(ifName);
  return !intfId || findVlanIntfConfig(*vlanIntfConfigDir(), *dynVlanIntfList(), *intfId);
}

bool VlanIntfSm::intfPresentInStatus(const Vek::String8& ifName) const {
  const auto intfId = intfIdFromVlanDeviceName(ifName);
  return intfId && vlanIntfStatusDir()->intfStatus(*intfId);
}

Vek::Ptr<Interface::IntfStatusLocal> VlanIntfSm::intfStatusLocal(const Vek::String8& ifName) const {
  const auto intfId = intfIdFromVlanDeviceName(ifName);
  return intfId ? vlanIntfStatusLocalDir()->intfStatusLocal(*intfId) : nullptr;
}

}  // namespace Orvo
