// The "Cpu" member of a VLAN interface's VLAN and of its private-VLAN relatives.

#include "bridging/CpuPort.h"
#include "vek/Trace.h"
#include "vlanintf/VlanIntfSm.h"

VEK_TRACE_FACILITY("VlanIntfSm");

namespace Orvo {

void VlanIntfSm::doSyncCpuPort(Bridging::VlanId vlanId) {
  if (isStandbyMode()) return;
  FAST_TRACE(8, "VlanIntfSm:doSyncCpuPort", vlanId);
  CpuPort(*bridgingConfig(), *vlanIntfConfigDir(), *dynVlanIntfList(), *privateVlanLibState()).doSync(vlanId);
}

}  // namespace Orvo
