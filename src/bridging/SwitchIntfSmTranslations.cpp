// A port's VLAN translations, and its mapping into private VLANs.

#include <optional>
#include <string>

#include "bridging/BridgingConfigSm.h"
#include "bridging/SwitchIntfSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::VlanId;
using Bridging::VlanXlateKey;

namespace {

// Lets a trace print both halves of a key as one argument: a key of 10 and 20 appends
// "outer-vlanId 10 inner-vlanId 20".
struct TracedKey {
  void appendTo(std::string& out) const {
    out += "outer-vlanId " + std::to_string(key.vlanId) + " inner-vlanId " + std::to_string(key.innerVlanId);
  }

  VlanXlateKey key;
};

}  // namespace

void SwitchIntfSm::handleIngressNativeVlanXlate() {
  FAST_TRACE(8, intfId_, " vlanId ", switchIntfConfig_->ingressNativeVlanXlate());
  switchIntfConfigOut_->ingressNativeVlanXlateIs(switchIntfConfig_->ingressNativeVlanXlate());
}

void SwitchIntfSm::handleEgressNativeVlanXlate() {
  FAST_TRACE(8, intfId_, " vlanId ", switchIntfConfig_->egressNativeVlanXlate());
  switchIntfConfigOut_->egressNativeVlanXlateIs(switchIntfConfig_->egressNativeVlanXlate());
}

// Brings the whole output table in line. Keys that only the output still has go first, since the
// per-key handler deletes what it doesn't find configured; then each configured key is written.
void SwitchIntfSm::handleIngressVlanXlate() {
  FAST_TRACE(8);
  for (const auto& [key, mapping] : switchIntfConfigOut_->ingressVlanXlate()) {
    if (!switchIntfConfig_->ingressVlanXlate().contains(key)) handleIngressVlanXlate(key);
  }
  for (const auto& [key, mapping] : switchIntfConfig_->ingressVlanXlate()) handleIngressVlanXlate(key);
}

// Takes up to three passes, because an egress translation can be configured or derived from a
// private VLAN. The first revisits what the output holds and so drops derived entries that no
// longer apply. The second covers the configured keys, and the last the primaries, which may have
// no entry yet.
void SwitchIntfSm::handleEgressVlanXlate() {
  FAST_TRACE(8);
  for (const auto& [key, mapping] : switchIntfConfigOut_->egressVlanXlate()) handleEgressVlanXlate(key);
  for (const auto& [key, mapping] : switchIntfConfig_->egressVlanXlate()) handleEgressVlanXlate(key);
  if (!mapsPrivateVlans()) return;
  for (const auto& [primaryVlan, state] : parent_->privateVlanLibState()->primaryVlan()) {
    handleEgressVlanXlate(VlanXlateKey(primaryVlan));
  }
}

// Finds out from the configuration whether to write or delete, so the caller need not say what
// happened to the key.
void SwitchIntfSm::handleIngressVlanXlate(VlanXlateKey key) {
  FAST_TRACE(8, "SwitchIntfSm::handleIngressVlanXlate(", intfId_, ")");
  if (const auto* mapping = switchIntfConfig_->ingressVlanXlate().find(key)) {
    FAST_TRACE(8, intfId_, " add key ", TracedKey{key}, " to ", mapping->vlanId, " mapped inner-vlanId ",
               mapping->innerVlanId, " tunnel ", mapping->tunnel, " mapping ");
    switchIntfConfigOut_->ingressVlanXlateIs(key, *mapping);
  } else {
    FAST_TRACE(8, intfId_, " remove mapping for key ", TracedKey{key});
    switchIntfConfigOut_->ingressVlanXlateDel(key);
  }
}

// Applies what wantedEgressVlanXlate() gives for the key, so removing a configured entry can bring
// out a private VLAN translation instead of leaving the key empty. The occasion affects only the
// traces.
void SwitchIntfSm::handleEgressVlanXlate(VlanXlateKey key, XlateOccasion occasion) {
  FAST_TRACE(8, "SwitchIntfSm::handleEgressVlanXlate(", intfId_, ")");
  const auto mapping = wantedEgressVlanXlate(key);
  // Must come before the output is written below, because it detects a change by comparing the
  // wanted mapping with the one still there.
  if (!switchIntfConfig_->egressVlanXlate().contains(key)) tracePrivateVlanXlate(key, mapping, occasion);
  if (mapping) {
    FAST_TRACE(8, intfId_, " add key: ", TracedKey{key}, " to ", mapping->vlanId, " mapped inner-vlanId ",
               mapping->innerVlanId, " tunnel ", mapping->tunnel, " mapping ");
    switchIntfConfigOut_->egressVlanXlateIs(key, *mapping);
  } else {
    FAST_TRACE(8, intfId_, " remove mapping for key ", TracedKey{key});
    switchIntfConfigOut_->egressVlanXlateDel(key);
  }
}

// A primary's translation to a secondary comes and goes with private VLANs, and is traced where it changes.
void SwitchIntfSm::tracePrivateVlanXlate(VlanXlateKey key,
                                         const std::optional<Bridging::VlanXlateMapping>& mapping,
                                         XlateOccasion occasion) const {
  // A removal is traced only if the entry has the shape of a derived one: no inner VLAN in the
  // key, and nothing but a VLAN ID set in the mapping.
  const Bridging::VlanXlateMapping* current = switchIntfConfigOut_->egressVlanXlate().find(key);
  const bool byPrimary = occasion == XlateOccasion::primaryVlan;
  if (mapping && (!current || *current != *mapping)) {
    if (byPrimary) {
      FAST_TRACE(8, "Add egress mapping from  ", key.vlanId, " to ", mapping->vlanId);
    } else {
      FAST_TRACE(8, "SwitchIntfSm::handleEgressVlanXlate(", intfId_, ")  added egress  mapping from ",
                 key.vlanId, " to ", mapping->vlanId);
    }
  } else if (!mapping && current && key.innerVlanId == Bridging::noVlan &&
             *current == Bridging::VlanXlateMapping{.vlanId = current->vlanId}) {
    if (byPrimary) {
      FAST_TRACE(8, "Delete egress mapping from ", key.vlanId, " to ", current->vlanId);
    } else {
      FAST_TRACE(8, " Removing egress mapping for primary vlan:  ", key.vlanId);
    }
  }
}

// A configured entry wins over a derived one. Otherwise, on a trunk that maps private VLANs, a
// primary translates to the secondary that the parent picks: if that is 101 for primary 100, the
// key of 100 without an inner VLAN maps to 101. A key with an inner VLAN, or without an outer one,
// gets no derived mapping.
std::optional<Bridging::VlanXlateMapping> SwitchIntfSm::wantedEgressVlanXlate(VlanXlateKey key) const {
  if (const auto* configured = switchIntfConfig_->egressVlanXlate().find(key)) return *configured;
  if (!mapsPrivateVlans() || key.vlanId == Bridging::noVlan || key.innerVlanId != Bridging::noVlan) {
    return std::nullopt;
  }
  const Bridging::VlanIdOrAny secondary = parent_->getMinSecondaryVlanId(VlanId(key.vlanId));
  // Here anyVlan means that there is no secondary to translate to, so it must not end up in a
  // mapping.
  if (secondary == Bridging::anyVlan) return std::nullopt;
  return Bridging::VlanXlateMapping{.vlanId = VlanId(secondary)};
}

bool SwitchIntfSm::mapsPrivateVlans() const {
  return switchIntfConfig_->trunkPrivateVlanMapping() &&
         isConfiguredAs(Bridging::Input::SwitchportMode::trunk);
}

void SwitchIntfSm::doSyncPrivateVlanMapping(VlanId primaryVlan) {
  if (initialized()) handleEgressVlanXlate(VlanXlateKey(primaryVlan), XlateOccasion::primaryVlan);
}

// The flag feeds mapsPrivateVlans(), so the egress table is redone as a whole before the VLANs are
// synced.
void SwitchIntfSm::handleTrunkPrivateVlanMapping() {
  FAST_TRACE(8);
  handleEgressVlanXlate();
  doSyncAllVlansInMode(Bridging::SwitchportMode::trunk);
}

// Membership follows what the VLANs name as their primary, whether or not that relation is in force.
void SwitchIntfSm::handleDefaultPrivateVlanMapping() {
  FAST_TRACE(8);
  // Only a switched access port with a native VLAN is concerned. If that is 100, VLANs naming 100
  // as their primary are synced, and one naming 200 is left alone.
  if (!isSwitched() || mode() != Bridging::SwitchportMode::access) return;
  const Bridging::VlanIdOrNone native = nativeVlan();
  if (native == Bridging::noVlan) return;
  for (const auto& [vlanId, vlan] : bridgingConfig_->vlanConfig()) {
    if (vlan->vlanTypeAndPrimaryVlan().primaryVlan == native) doSyncSingleVlan(*vlan);
  }
}

void SwitchIntfSm::handlePrivateVlanMapping(VlanId vlanId) {
  FAST_TRACE(8, "SwitchIntfSm::handlePrivateVlanMapping(", vlanId, ")");
  // While the default mapping is set, a change to a single mapping calls for no sync.
  if (!isSwitched() || switchIntfConfig_->defaultPrivateVlanMapping()) return;
  if (const auto vlan = parent_->findVlan(vlanId)) doSyncSingleVlan(*vlan);
}

}  // namespace Orvo
