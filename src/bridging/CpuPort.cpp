/*
 * Decides whether a VLAN has the "Cpu" member and writes the answer into the output. doSync looks
 * up the VLAN, asks wanted() and applies the result, then does the same for the secondaries the
 * private VLAN library lists under it. The decision is computed afresh from the referenced
 * configuration on each call and nothing is cached, so callers must update the inputs before they
 * sync.
 */
#include "bridging/CpuPort.h"

#include "services/PrivateVlanLibSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::VlanConfig;

namespace {

// Traces only a real change, whichever side writes it.
void syncCpuPort(VlanConfig& vlan, bool member, CpuPort::Occasion occasion) {
  // The comparison has to precede cpuPortIs, which would make both sides equal.
  if (member != vlan.intf().contains(Lanx::IntfId::cpu())) {
    const Lanx::IntfId name = Lanx::VlanIntfId::intfId(vlan.vlanId());
    if (!member) {
      FAST_TRACE(0, " Removing Cpu port for vlan", name);
    } else if (occasion == CpuPort::Occasion::newDynamicVlan) {
      FAST_TRACE(0, " Adding Cpu port for dyn. vlan ", name);
    } else {
      FAST_TRACE(0, " Adding Cpu port for vlan ", name);
    }
  }
  cpuPortIs(vlan, member);
}

}  // namespace

Vek::PtrConst<Interface::VlanIntfConfig> findVlanIntfConfig(const Interface::VlanIntfConfigDir& staticConfigs,
                                                            const DynVlanIntfList& dynamicConfigs,
                                                            Lanx::IntfId intfId) {
  if (auto config = staticConfigs.intfConfig(intfId)) return config;
  return dynamicConfigs.intfConfig(intfId);
}

Vek::PtrConst<VlanConfig> findPrimaryVlan(const Bridging::Config& config,
                                          const PrivateVlanLib::LibState& privateVlans,
                                          const VlanConfig& vlan) {
  // The library must list the VLAN as a secondary before the primary named in the output counts.
  // If either lookup gives null, the VLAN is judged by its own interface.
  if (!privateVlans.secondaryVlan().contains(vlan.vlanId())) return nullptr;
  return PrivateVlanLib::namedPrimary(config, vlan);
}

void cpuPortIs(VlanConfig& vlan, bool member) {
  if (member) {
    vlan.intfIs(Lanx::IntfId::cpu(), {.tagged = true});
  } else {
    vlan.intfDel(Lanx::IntfId::cpu());
  }
}

bool CpuPort::wanted(const VlanConfig& vlan) const {
  // Internal VLANs are settled first, so neither admin state nor interface matters for them.
  if (vlan.internal()) return true;
  if (const auto primary = findPrimaryVlan(config_, privateVlans_, vlan))
    return wantedAsSecondary(*primary, vlan);
  return wantedByInterface(vlan);
}

bool CpuPort::wantedByInterface(const VlanConfig& vlan) const {
  if (vlan.adminState() != Bridging::VlanAdminState::active) return false;
  const auto svi =
      findVlanIntfConfig(staticVlanIntfs_, dynamicVlanIntfs_, Lanx::VlanIntfId::intfId(vlan.vlanId()));
  return svi && svi->enabled();
}

// A primary is neither internal nor a secondary itself, so its own interface decides for it.
bool CpuPort::wantedAsSecondary(const VlanConfig& primary, const VlanConfig& secondary) const {
  if (secondary.adminState() != Bridging::VlanAdminState::active || !wantedByInterface(primary)) return false;
  const auto mapping = config_.sviMapping(primary.vlanId());
  // If primary 100 has a non-default mapping that holds only 101, then 101 gets the member and 102
  // does not. With no mapping or the default one, both get it.
  return !mapping || mapping->defaultSviMapping() || mapping->secondaryVlan(secondary.vlanId());
}

void CpuPort::doSync(Bridging::VlanId vlanId, Occasion occasion) const {
  const auto vlan = config_.vlanConfig(vlanId);
  // A VLAN missing from the output ends the sync here, so its secondaries are left as they are.
  if (!vlan) return;
  syncCpuPort(*vlan, wanted(*vlan), occasion);
  const auto state = privateVlans_.primaryVlan(vlanId);
  if (!state) return;
  for (const auto& [secondaryId, type] : state->secondaryVlan()) {
    if (const auto secondary = config_.vlanConfig(secondaryId)) {
      // Secondaries are traced as an ordinary change even when the primary has just been created
      // dynamically.
      syncCpuPort(*secondary, wanted(*secondary), Occasion::change);
    }
  }
}

}  // namespace Orvo
