#include "bridging/SviMappingSm.h"

#include "bridging/BridgingConfigSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::SviMappingState;
using Bridging::VlanId;

SviMappingSm::SviMappingSm(const Vek::PtrConst<SviMappingState>& sviMappingState,
                           const Vek::Ptr<SviMappingState>& sviMappingStateOut, BridgingConfigSm* parent)
    : sviMappingStateOut_(sviMappingStateOut), parent_(parent) {
  sviMappingState_.watch(sviMappingState)
      .on(SviMappingState::onSecondaryVlan, [this](VlanId secondary) { handleSecondaryVlan(secondary); })
      .on(SviMappingState::onDefaultSviMapping, [this] { handleDefaultSviMapping(); });
  handleInitialized();
}

void SviMappingSm::handleInitialized() {
  FAST_TRACE(8);
  initializedIs(true);
  for (const auto& [secondary, mapped] : sviMappingStateOut_->secondaryVlan()) {
    if (!sviMappingState_->secondaryVlan(secondary)) handleSecondaryVlan(secondary);
  }
  for (const auto& [secondary, mapped] : sviMappingState_->secondaryVlan()) handleSecondaryVlan(secondary);
  handleDefaultSviMapping();
}

void SviMappingSm::handleSecondaryVlan(VlanId secondaryVlan) {
  FAST_TRACE(8, "SviMappingSm( ", vlanId(), " )::handleSecondaryVlan(): ", secondaryVlan);
  VEK_ASSERT(initialized());
  if (sviMappingState_->secondaryVlan(secondaryVlan)) {
    sviMappingStateOut_->secondaryVlanIs(secondaryVlan, true);
  } else {
    sviMappingStateOut_->secondaryVlanDel(secondaryVlan);
  }
  if (sviMappingState_->defaultSviMapping()) return;

  const auto state = parent_->privateVlanLibState()->primaryVlan(vlanId());
  if (!state || !state->secondaryVlan().contains(secondaryVlan)) return;
  const auto primary = parent_->findVlan(vlanId());
  const auto secondary = parent_->findVlan(secondaryVlan);
  if (primary && secondary) parent_->doSyncCpuPort(*primary, *secondary);
}

void SviMappingSm::handleDefaultSviMapping() {
  FAST_TRACE(8, "SviMappingSm( ", vlanId(), " )::handleDefaultSviMapping()");
  VEK_ASSERT(initialized());
  sviMappingStateOut_->defaultSviMappingIs(sviMappingState_->defaultSviMapping());
  const auto vlan = parent_->findVlan(vlanId());
  if (!vlan || vlan->vlanTypeAndPrimaryVlan().vlanType != Bridging::VlanType::normal) return;
  parent_->maybeSyncCpuPort(vlanId());
}

}  // namespace Orvo
