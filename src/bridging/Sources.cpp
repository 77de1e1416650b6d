/*
 * Chooses among the configuration sources by priority, once for the VLAN configuration as a whole
 * and once for a single address in a VLAN. The two searches break ties in opposite ways, so their
 * comparisons are not interchangeable.
 */
#include "bridging/Sources.h"

#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::Input::Config;

Vek::PtrConst<Config> findBestVlanConfig(const Vek::Dir& inputDir) {
  const Config* best = nullptr;
  forEachSource(inputDir, [&](const Config& source) {
    // Strictly greater, starting from 0: priorities 0, 5, 5 select the second source, and all
    // zeros give null.
    if (source.vlanConfigPriority() > (best ? best->vlanConfigPriority() : 0)) best = &source;
  });
  return best;
}

void findBestFdbConfig(const Vek::PtrConst<Vek::Dir>& inputDir, const Bridging::VlanId& vlanId,
                       const Lanx::EthAddr& address, Vek::PtrConst<Config>& bestConfig) {
  TRACE(8,
        "void Orvo::findBestFdbConfig(const Vek::Dir::PtrConst&, const Bridging::VlanId&, "
        "const Lanx::EthAddr&, Bridging::Input::Config::PtrConst&)");
  uint32_t bestPriority = 0;
  forEachSource(*inputDir, [&](const Config& source) {
    // An equal priority passes, so of 3, 3, 2, all holding the address, the second wins.
    if (bestPriority > source.fdbConfigPriority()) return;
    const auto fdb = source.fdbConfig(vlanId);
    // A source without the address leaves bestPriority alone, and so cannot hide a lower one that
    // has it.
    if (!fdb || !(multicastGroup(*fdb, address) || fdb->configuredHost().contains(address))) return;
    bestConfig = &source;
    bestPriority = source.fdbConfigPriority();
  });
}

Vek::PtrConst<Bridging::EthGroup> multicastGroup(const Bridging::Input::FdbConfig& fdb,
                                                 const Lanx::EthAddr& address) {
  return address.isMulticast() ? fdb.ethGroup(address) : nullptr;
}

}  // namespace Orvo
