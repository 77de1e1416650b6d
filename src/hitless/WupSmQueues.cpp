// The queues that hold back the boot stages of a hitless reload.

#include "agent/Agent.h"
#include "bridging/BridgingConfigSm.h"
#include "deferral/SwitchIntfConfigCodef.h"
#include "deferral/VlanConfigCodef.h"
#include "hitless/WupSm.h"
#include "services/PrivateVlanLibSm.h"
#include "subintf/SubIntfConfigCodef.h"
#include "subintf/SubIntfSm.h"
#include "vek/Trace.h"
#include "vlanintf/VlanIntfConfigCodef.h"
#include "vlanintf/VlanIntfSm.h"

VEK_TRACE_FACILITY("OrvoWup", "OrvoWupSm");

namespace Orvo {

// A machine that does not exist yet, as on a standby supervisor, counts as drained.
bool WupSm::backlogQsEmpty() const {
  bool empty = true;
  const auto check = [&empty](const char* label, size_t size) {
    if (size == 0) return;
    TRACE(5, label, size);
    empty = false;
  };

  if (const BridgingConfigSm* core = orvoAgent_->bridgingConfigSm()) {
    check("VlanConfigCodef:", core->vlanConfigCodef()->backlogSize());
    check("switchIntfConfigCodef:", core->switchIntfConfigCodef()->backlogSize());
  }
  if (const PrivateVlanLib::LibSm* libSm = orvoAgent_->privateVlanLibSm()) {
    check("privateVlanLibSm:", libSm->backlogSize());
  }
  if (const SubIntfSm* subIntfSm = orvoAgent_->subIntfSm()) {
    check("subIntfSm:", subIntfSm->intfBackLog().size());
    check("subIntfConfigCodef:", subIntfSm->subIntfConfigCodef()->backlogSize());
    check("subIntfSmRetry:", subIntfSm->retryIntfCollection().size());
  }
  if (const VlanIntfSm* vlanIntfSm = orvoAgent_->vlanIntfSm()) {
    check("vlanIntfSm:", vlanIntfSm->intfBackLog().size());
    check("vlanIntfConfigCodef:", vlanIntfSm->vlanIntfConfigCodef()->backlogSize());
    check("vlanIntfSmRetry:", vlanIntfSm->retryIntfCollection().size());
  }
  return empty;
}

}  // namespace Orvo
