/*
 * Copies every interface of the input group to the output group on construction, then settles a
 * single interface again whenever the input announces it.
 */
#include "bridging/EthGroupSm.h"

#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::EthGroup;

EthGroupSm::EthGroupSm(const Vek::PtrConst<EthGroup>& ethGroupIn, const Vek::Ptr<EthGroup>& ethGroupOut)
    : ethGroupOut_(ethGroupOut) {
  ethGroupIn_.watch(ethGroupIn).on(EthGroup::onIntf, [this](Lanx::IntfId intf) { handleIntf(intf); });
  handleInitialized();
}

void EthGroupSm::handleInitialized() {
  FAST_TRACE(8, "EthGroupSm( ", addr(), " )::handleInitialized()");
  // Set before the loop, because handleIntf() asserts it.
  initializedIs(true);
  for (const auto& [intf, isMember] : ethGroupIn_->intf()) handleIntf(intf);
}

void EthGroupSm::handleIntf(Lanx::IntfId intf) {
  FAST_TRACE(8, "EthGroupSm( ", addr(), " )::handleIntf()");
  VEK_ASSERT(initialized());
  // The announcement names only the interface, so the input's present state decides between
  // writing and deleting.
  if (ethGroupIn_->intf(intf)) {
    ethGroupOut_->intfIs(intf, true);
  } else {
    ethGroupOut_->intfDel(intf);
  }
}

}  // namespace Orvo
