/*
 * Fills a VLAN's output FDB entry from its merged input and then keeps it in step, one address at
 * a time. Hosts are copied here, while each group gets a child EthGroupSm that copies its
 * interfaces. The output entry comes from the parent's config, so the parent must have one before
 * this machine is built.
 */
#include "bridging/FdbConfigSm.h"

#include "bridging/BridgingConfigSm.h"
#include "bridging/EthGroupSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::Input::FdbConfig;
using Lanx::EthAddr;

FdbConfigSm::FdbConfigSm(const Vek::PtrConst<FdbConfig>& fdbConfigIn, BridgingConfigSm* parent)
    : parent_(parent) {
  fdbConfigIn_.watch(fdbConfigIn)
      .on(FdbConfig::onConfiguredHost, [this](const EthAddr& address) { handleConfiguredHost(address); })
      .on(FdbConfig::onEthGroup, [this](const EthAddr& address) { handleConfiguredGroup(address); });
  handleInitialized();
}

void FdbConfigSm::handleInitialized() {
  FAST_TRACE(8, "FdbConfigSm( ", vlanId(), " )::handleInitialized()");
  initializedIs(true);
  // Both loops write through fdbConfigOut_, so the entry has to be in place before them.
  fdbConfigOutIs(parent_->config()->fdbConfigIs(vlanId()));
  for (const auto& [address, host] : fdbConfigIn_->configuredHost()) handleConfiguredHost(address);
  for (const auto& [address, group] : fdbConfigIn_->ethGroup()) handleConfiguredGroup(address);
}

void FdbConfigSm::handleConfiguredHost(const EthAddr& address) {
  FAST_TRACE(8, "FdbConfigSm( ", vlanId(), " )::handleConfiguredHost(): ", address);
  VEK_ASSERT(initialized());
  if (const auto* host = fdbConfigIn_->configuredHost().find(address)) {
    fdbConfigOut_->configuredHostIs(address, *host);
  } else {
    fdbConfigOut_->configuredHostDel(address);
  }
}

void FdbConfigSm::handleConfiguredGroup(const EthAddr& address) {
  FAST_TRACE(8, "FdbConfigSm( ", vlanId(), " )::handleConfiguredGroup(): ", address);
  VEK_ASSERT(initialized());
  if (const auto group = fdbConfigIn_->ethGroup(address)) {
    ethGroupSmIs(address, group, fdbConfigOut_->ethGroupIs(address));
  } else {
    // The child holds a pointer to the output group, so the two go together; a child left behind
    // would go on writing to a group that has left the output.
    fdbConfigOut_->ethGroupDel(address);
    ethGroupSmDel(address);
  }
}

Vek::Ptr<FdbConfigSm> fdbConfigSmFactory(const Vek::PtrConst<FdbConfig>& fdbConfigIn,
                                         BridgingConfigSm* parent) {
  return Vek::make<FdbConfigSm>(fdbConfigIn, parent);
}

}  // namespace Orvo
