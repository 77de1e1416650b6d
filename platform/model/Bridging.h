/*
 * Declares the entity types of the merged bridging state: configuration by VLAN, by port and by
 * Fid, what the hardware supports, and which ports carry a VLAN. Config is the root that holds the
 * keyed configuration entries. A VLAN's static hosts and groups are reached in two steps, through
 * vidToFidMap to a Fid and from there into fdbConfig. VlanStatusDir is a tree of its own, so the
 * status can differ from what is configured.
 */
#pragma once

#include "lanx/EthAddr.h"
#include "model/BridgingTypes.h"
#include "vek/Attributes.h"

namespace Bridging {

// Shared with the command-line source, whose hostAgingTime has the same default, so the two agree
// until one is set.
inline constexpr Vek::Seconds defaultHostAgingTime = 300;

// The ports of a static multicast group; only those marked true are members.
class EthGroup : public Vek::Entry<Lanx::EthAddr> {
  VEK_ENTITY(Bridging::EthGroup, Entry);
  VEK_KEY(addr);
  VEK_COLLECTION(Lanx::IntfId, bool, intf, Intf);
};

// Which secondaries of a primary VLAN its VLAN interface serves.
class SviMappingState : public Vek::Entry<VlanId> {
  VEK_ENTITY(Bridging::SviMappingState, Entry);
  VEK_KEY(vlanId);
  VEK_ATTRIBUTE(bool, defaultSviMapping, DefaultSviMapping);
  VEK_COLLECTION(VlanId, bool, secondaryVlan, SecondaryVlan);
};

// Beside the settings that Input::VlanConfig has, the merged form carries configSource, the
// internal flag and the VLAN's ports.
class VlanConfig : public Vek::Entry<VlanId> {
  VEK_ENTITY(Bridging::VlanConfig, Entry);
  VEK_KEY(vlanId);
  VEK_FIXED_ARGUMENT(bool, internal, Internal);
  VEK_ATTRIBUTE(Vek::String8, configSource, ConfigSource);
  VEK_ATTRIBUTE(Vek::String8, configuredName, ConfiguredName);
  VEK_ATTRIBUTE(VlanAdminState, adminState, AdminState);
  // Type and primary VLAN form one value, so no reader sees a new type with the old primary.
  VEK_ATTRIBUTE(VlanTypeAndPrimaryVlan, vlanTypeAndPrimaryVlan, VlanTypeAndPrimaryVlan);
  VEK_COLLECTION(Vek::String8, bool, trunkGroup, TrunkGroup);
  VEK_COLLECTION(Lanx::IntfId, VlanPortConfig, intf, Intf);
};

// A port's settings after merging. Unlike the input it has no access VLAN and no allowed lists:
// which ports belong to a VLAN is kept in VlanConfig::intf.
class SwitchIntfConfig : public Vek::Entry<Lanx::IntfId> {
  VEK_ENTITY(Bridging::SwitchIntfConfig, Entry);
  VEK_KEY(intfId);
  // One value again, so that a mode and its native VLAN change together.
  VEK_ARGUMENT(SwitchportModeAndNativeVlan, switchportModeAndNativeVlan, SwitchportModeAndNativeVlan);
  VEK_ATTRIBUTE(bool, allowTaggedPkts, AllowTaggedPkts);
  VEK_ATTRIBUTE(bool, enableIngressFiltering, EnableIngressFiltering);
  VEK_ATTRIBUTE(bool, asymVlanEnabled, AsymVlanEnabled);
  VEK_ATTRIBUTE(bool, macLearningEnabled, MacLearningEnabled);
  VEK_ATTRIBUTE(bool, floodingEnabled, FloodingEnabled);
  VEK_ATTRIBUTE(VlanIdOrNone, ingressNativeVlanXlate, IngressNativeVlanXlate);
  VEK_ATTRIBUTE(VlanIdOrNone, egressNativeVlanXlate, EgressNativeVlanXlate);
  // Ingress and egress have separate maps, so a translation in one direction implies none in the
  // other.
  VEK_COLLECTION(VlanXlateKey, VlanXlateMapping, ingressVlanXlate, IngressVlanXlate);
  VEK_COLLECTION(VlanXlateKey, VlanXlateMapping, egressVlanXlate, EgressVlanXlate);
  VEK_ATTRIBUTE(VlanTpidOrNone, vlanTpid, VlanTpid);
};

// Keyed by Fid, where Input::FdbConfig is keyed by VLAN: VLANs that vidToFidMap sends to the same
// Fid share one entry here.
class FdbConfig : public Vek::Entry<Fid> {
  VEK_ENTITY(Bridging::FdbConfig, Entry);
  VEK_KEY(fid);
  VEK_COLLECTION(Lanx::EthAddr, ConfiguredHost, configuredHost, ConfiguredHost);
  VEK_ENTITIES(Lanx::EthAddr, EthGroup, ethGroup, EthGroup);
};

// The merged bridging configuration that the other agents consume.
class Config : public Vek::Entity {
  VEK_ENTITY(Bridging::Config, Entity);
  VEK_ATTRIBUTE(Lanx::EthAddr, bridgeMacAddr, BridgeMacAddr);
  VEK_ATTRIBUTE(SwitchportMode, defaultSwitchportMode, DefaultSwitchportMode);
  VEK_ATTRIBUTE(Vek::String8, vlanConfigSourceDetail, VlanConfigSourceDetail);
  VEK_ATTRIBUTE(Vek::Seconds, hostAgingTime, HostAgingTime, defaultHostAgingTime);
  VEK_ATTRIBUTE(bool, pausePassThrough, PausePassThrough);
  VEK_ATTRIBUTE(SwitchForwardingMode, forwardingMode, ForwardingMode);
  VEK_ATTRIBUTE(InternalVlanAllocationPolicy, internalVlanAllocationPolicy, InternalVlanAllocationPolicy);
  VEK_ATTRIBUTE(InternalVlanRange, internalVlanRange, InternalVlanRange);
  VEK_ENTITIES(VlanId, VlanConfig, vlanConfig, VlanConfig);
  VEK_ENTITIES(Lanx::IntfId, SwitchIntfConfig, switchIntfConfig, SwitchIntfConfig);
  VEK_ENTITIES(Fid, FdbConfig, fdbConfig, FdbConfig);
  VEK_ENTITIES(VlanId, SviMappingState, sviMapping, SviMapping);
  VEK_COLLECTION(VlanId, Fid, vidToFidMap, VidToFidMap);
  VEK_COLLECTION(Lanx::EthAddr, bool, ieeeReservedForwarding, IeeeReservedForwarding);
};

class HwCapabilities : public Vek::Entity {
  VEK_ENTITY(Bridging::HwCapabilities, Entity);
  // A reader sees 9000 until another size is set.
  VEK_ATTRIBUTE(uint32_t, maxFrameSizeWithoutL2Encapsulation, MaxFrameSizeWithoutL2Encapsulation, 9000);
  VEK_COLLECTION(uint32_t, SwitchForwardingMode, supportedForwardingMode, SupportedForwardingMode);
};

// The ports that carry a VLAN at the moment.
class VlanStatus : public Vek::Entry<VlanId> {
  VEK_ENTITY(Bridging::VlanStatus, Entry);
  VEK_KEY(vlanId);
  VEK_COLLECTION(Lanx::IntfId, bool, vlanPortStatus, VlanPortStatus);
};

class VlanStatusDir : public Vek::Entity {
  VEK_ENTITY(Bridging::VlanStatusDir, Entity);
  VEK_ENTITIES(VlanId, VlanStatus, vlanStatus, VlanStatus);
};

}  // namespace Bridging
