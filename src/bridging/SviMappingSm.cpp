/*
 * Keeps the output SVI mapping equal to the input one, by reconciling the two at construction and
 * then following each change. Once the output is written, the CPU port is synced in the VLAN
 * concerned.
 */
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
  // The output may already hold entries at this point, and those the input lacks are removed
  // first. With 10 and 20 in the output and 20 and 30 in the input, this loop deletes 10 and the
  // next sets 20 and 30.
  for (const auto& [secondary, mapped] : sviMappingStateOut_->secondaryVlan()) {
    if (!sviMappingState_->secondaryVlan(secondary)) handleSecondaryVlan(secondary);
  }
  for (const auto& [secondary, mapped] : sviMappingState_->secondaryVlan()) handleSecondaryVlan(secondary);
  handleDefaultSviMapping();
}

void SviMappingSm::handleSecondaryVlan(VlanId secondaryVlan) {
  FAST_TRACE(8, "SviMappingSm( ", vlanId(), " )::handleSecondaryVlan(): ", secondaryVlan);
  VEK_ASSERT(initialized());
  // Presence in the input decides, so one handler serves both additions and removals.
  if (sviMappingState_->secondaryVlan(secondaryVlan)) {
    sviMappingStateOut_->secondaryVlanIs(secondaryVlan, true);
  } else {
    sviMappingStateOut_->secondaryVlanDel(secondaryVlan);
  }
  parent_->doSyncCpuPort(secondaryVlan);
}

void SviMappingSm::handleDefaultSviMapping() {
  FAST_TRACE(8, "SviMappingSm( ", vlanId(), " )::handleDefaultSviMapping()");
  VEK_ASSERT(initialized());
  sviMappingStateOut_->defaultSviMappingIs(sviMappingState_->defaultSviMapping());
  // The default names no secondary, so the CPU port is synced in the mapping's own VLAN.
  parent_->doSyncCpuPort(vlanId());
}

}  // namespace Orvo
