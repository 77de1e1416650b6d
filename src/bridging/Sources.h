#pragma once

// The configuration sources of the input directory, and the rules that choose among them.

#include "model/BridgingInput.h"
#include "vek/Dir.h"

namespace Orvo {

// The source that carries the global settings.
inline constexpr const char* cliSourceName = "cli";

// Calls visit(const Bridging::Input::Config&) in the directory's order, which decides ties.
template <class Visit>
void forEachSource(const Vek::Dir& inputDir, Visit visit) {
  for (const auto& [name, entry] : inputDir.entityPtr()) {
    if (const auto* source = dynamic_cast<const Bridging::Input::Config*>(entry.get())) visit(*source);
  }
}

// The first source with the highest VLAN priority; none has a say at priority 0.
Vek::PtrConst<Bridging::Input::Config> findBestVlanConfig(const Vek::Dir& inputDir);

// Of the sources that hold the address, the last with the highest FDB priority, 0 included. `bestConfig`
// stays as it is when none does.
void findBestFdbConfig(const Vek::PtrConst<Vek::Dir>& inputDir, const Bridging::VlanId& vlanId,
                       const Lanx::EthAddr& address, Vek::PtrConst<Bridging::Input::Config>& bestConfig);

// Null for a unicast address, which can only be a host.
Vek::PtrConst<Bridging::EthGroup> multicastGroup(const Bridging::Input::FdbConfig& fdb,
                                                 const Lanx::EthAddr& address);

}  // namespace Orvo
