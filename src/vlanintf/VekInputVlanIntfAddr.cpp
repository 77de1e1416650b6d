/*
 * Passes changes in another agent's address offers on to the VLAN interfaces concerned: a change
 * of MAC address reaches each interface that the input lists, a change of one list entry just that
 * interface. No address is chosen here; the interface does that again in its own handleMacAddr().
 */
#include "vlanintf/VekInputVlanIntfAddr.h"

#include "vek/Trace.h"
#include "vlanintf/VekVlanIntfConfig.h"

VEK_TRACE_FACILITY("VlanIntfSm");

namespace Orvo {

using Interface::Input::VlanIntfAddr;

VlanIntfSm::VekInputVlanIntfAddr::VekInputVlanIntfAddr(const Vek::PtrConst<VlanIntfAddr>& input,
                                                       VlanIntfSm* vlanIntfSm)
    : vlanIntfSm_(vlanIntfSm) {
  input_.watch(input)
      .on(VlanIntfAddr::onMacAddr, [this] { handleInputVlanIntfMacAddr(); })
      .on(VlanIntfAddr::onVlanIntf, [this](Lanx::IntfId intfId) { handleInputVlanIntf(intfId); });
}

void VlanIntfSm::VekInputVlanIntfAddr::handleInputVlanIntfMacAddr() {
  FAST_TRACE(8, "VlanIntfSm::VekInputVlanIntfAddr::handleInputVlanIntfMacAddr()");
  for (const auto& [intfId, offered] : input()->vlanIntf()) doSyncMacAddr(intfId);
}

void VlanIntfSm::VekInputVlanIntfAddr::handleInputVlanIntf(Lanx::IntfId intfId) {
  FAST_TRACE(8, "VlanIntfSm::VekInputVlanIntfAddrhandleInputVlanIntf()");
  doSyncMacAddr(intfId);
}

void VlanIntfSm::VekInputVlanIntfAddr::doSyncMacAddr(Lanx::IntfId intfId) {
  // An offer can name an interface that has no released configuration, and then there is nothing
  // to update.
  if (const auto intfSm = vlanIntfSm_->vlanIntfConfig(intfId)) intfSm->handleMacAddr();
}

}  // namespace Orvo
