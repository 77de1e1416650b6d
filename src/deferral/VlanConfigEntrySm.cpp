#include "deferral/VlanConfigEntrySm.h"

#include "vek/Trace.h"

VEK_TRACE_FACILITY("VlanConfigCodef");

#define TRACE_HANDLER() TRACE(8, "VlanCodef VlanConfigEntrySm( ", vlanId(), " )::", __func__)

namespace Orvo {

using Bridging::Input::VlanConfig;

VlanConfigEntrySm::VlanConfigEntrySm(const Vek::PtrConst<VlanConfig>& vcfgIn,
                                     const Vek::Ptr<VlanConfig>& vcfgOut)
    : vcfgOut_(vcfgOut) {
  vcfgIn_.watch(vcfgIn)
      .on(VlanConfig::onConfiguredName, [this] { handleConfiguredName(); })
      .on(VlanConfig::onAdminState, [this] { handleAdminState(); })
      .on(VlanConfig::onVlanTypeAndPrimaryVlan, [this] { handleVlanTypeAndPrimaryVlan(); })
      .on(VlanConfig::onTrunkGroup, [this](const Vek::String8& name) { handleTrunkGroup(name); });
}

void VlanConfigEntrySm::handleConfiguredName() {
  TRACE_HANDLER();
  vcfgOut_->configuredNameIs(vcfgIn_->configuredName());
}

void VlanConfigEntrySm::handleAdminState() {
  TRACE_HANDLER();
  vcfgOut_->adminStateIs(vcfgIn_->adminState());
}

void VlanConfigEntrySm::handleVlanTypeAndPrimaryVlan() {
  TRACE_HANDLER();
  vcfgOut_->vlanTypeAndPrimaryVlanIs(vcfgIn_->vlanTypeAndPrimaryVlan());
}

void VlanConfigEntrySm::handleTrunkGroup(const Vek::String8& name) {
  TRACE_HANDLER();
  if (const bool* value = vcfgIn_->trunkGroup().find(name)) {
    vcfgOut_->trunkGroupIs(name, *value);
  } else {
    vcfgOut_->trunkGroupDel(name);
  }
}

}  // namespace Orvo
