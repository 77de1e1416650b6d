/*
 * Declares what the configuration sources provide and the tables that hold it on the way to the
 * merged Bridging::Config. A source is a Config with its own VLAN, port and static address entries
 * and a priority for each of these three tables. Beside these stand dynamic sources, which ask for
 * VLANs through VlanIdSet, and clients that add to the ports through AllowedVlans.
 * SwitchIntfConfigDir takes one source's entry whole for a port, while FdbConfigDir combines the
 * entries of several sources for a VLAN.
 */
#pragma once

#include "model/Bridging.h"

namespace Bridging::Input {

// A VLAN list in text form. It leaves out 0 and 4095, which 802.1Q reserves.
inline constexpr const char* allVlans = "1-4094";

// A VLAN as one source asks for it. It has no list of ports, unlike Bridging::VlanConfig: here the
// ports name their VLANs, in SwitchIntfConfig.
class VlanConfig : public Vek::Entry<VlanId> {
  VEK_ENTITY(Bridging::Input::VlanConfig, Entry);
  VEK_KEY(vlanId);
  VEK_ATTRIBUTE(Vek::String8, configuredName, ConfiguredName);
  VEK_ATTRIBUTE(VlanAdminState, adminState, AdminState);
  VEK_ATTRIBUTE(VlanTypeAndPrimaryVlan, vlanTypeAndPrimaryVlan, VlanTypeAndPrimaryVlan);
  VEK_COLLECTION(Vek::String8, bool, trunkGroup, TrunkGroup);
};

// A port as one source configures it. The settings for access, trunk, tap and tool stand side by
// side, so a change of switchportMode need not clear those of another mode.
class SwitchIntfConfig : public Vek::Entry<Lanx::IntfId> {
  VEK_ENTITY(Bridging::Input::SwitchIntfConfig, Entry);
  VEK_KEY(intfId);
  VEK_ARGUMENT(SwitchportMode, switchportMode, SwitchportMode);
  VEK_ATTRIBUTE(bool, enabled, Enabled, true);
  VEK_ATTRIBUTE(VlanId, accessVlan, AccessVlan, defaultVlan);
  // Can be none, unlike accessVlan, whose type is a plain VLAN id.
  VEK_ATTRIBUTE(VlanIdOrNone, trunkNativeVlan, TrunkNativeVlan, defaultVlan);
  // Starts with the full range, so a new entry restricts nothing until a list is set.
  VEK_ATTRIBUTE(Vek::String8, trunkAllowedVlans, TrunkAllowedVlans, allVlans);
  VEK_ATTRIBUTE(Vek::String8, asymVlans, AsymVlans);
  VEK_ATTRIBUTE(bool, trunkPrivateVlanMapping, TrunkPrivateVlanMapping);
  VEK_ATTRIBUTE(VlanIdOrNone, tapNativeVlan, TapNativeVlan, defaultVlan);
  VEK_ATTRIBUTE(Vek::String8, tapAllowedVlans, TapAllowedVlans, allVlans);
  VEK_ATTRIBUTE(Vek::String8, toolAllowedVlans, ToolAllowedVlans, allVlans);
  VEK_ATTRIBUTE(bool, toolIdentityTagging, ToolIdentityTagging);
  VEK_ATTRIBUTE(VlanIdOrNone, tapIdentificationVlan, TapIdentificationVlan);
  VEK_ATTRIBUTE(bool, tapMplsPop, TapMplsPop);
  VEK_ATTRIBUTE(uint16_t, tapTruncationSize, TapTruncationSize);
  VEK_ATTRIBUTE(uint16_t, toolTruncationSize, ToolTruncationSize);
  VEK_ATTRIBUTE(Vek::String8, toolDot1qRemoveVlans, ToolDot1qRemoveVlans);
  VEK_COLLECTION(Vek::String8, bool, tapGroup, TapGroup);
  VEK_COLLECTION(Lanx::IntfId, bool, tapRawIntf, TapRawIntf);
  VEK_COLLECTION(Vek::String8, bool, toolGroup, ToolGroup);
  VEK_COLLECTION(Vek::String8, bool, trunkGroup, TrunkGroup);
  // On by default, like enabled, macLearningEnabled and floodingEnabled; an entry that gives just
  // its mode leaves these four on.
  VEK_ATTRIBUTE(bool, defaultPrivateVlanMapping, DefaultPrivateVlanMapping, true);
  VEK_ATTRIBUTE(bool, blockUnknownUnicast, BlockUnknownUnicast);
  VEK_ATTRIBUTE(bool, blockUnknownMulticast, BlockUnknownMulticast);
  VEK_ATTRIBUTE(bool, macLearningEnabled, MacLearningEnabled, true);
  VEK_ATTRIBUTE(bool, floodingEnabled, FloodingEnabled, true);
  VEK_COLLECTION(VlanId, bool, privateVlanMapping, PrivateVlanMapping);
  VEK_ATTRIBUTE(VlanIdOrNone, egressNativeVlanXlate, EgressNativeVlanXlate);
  VEK_ATTRIBUTE(VlanIdOrNone, ingressNativeVlanXlate, IngressNativeVlanXlate);
  VEK_COLLECTION(VlanXlateKey, VlanXlateMapping, egressVlanXlate, EgressVlanXlate);
  VEK_COLLECTION(VlanXlateKey, VlanXlateMapping, ingressVlanXlate, IngressVlanXlate);
  VEK_ATTRIBUTE(VlanTpidOrNone, vlanTpid, VlanTpid);
};

// Keyed by VLAN, whereas Bridging::FdbConfig is keyed by Fid; going from one to the other takes
// vidToFidMap.
class FdbConfig : public Vek::Entry<VlanId> {
  VEK_ENTITY(Bridging::Input::FdbConfig, Entry);
  VEK_KEY(vlanId);
  VEK_COLLECTION(Lanx::EthAddr, ConfiguredHost, configuredHost, ConfiguredHost);
  VEK_ENTITIES(Lanx::EthAddr, EthGroup, ethGroup, EthGroup);
};

// One configuration source.
class Config : public Vek::Entity {
  VEK_ENTITY(Bridging::Input::Config, Entity);
  // One priority per table, so a source can rank differently for VLANs, ports and static
  // addresses.
  VEK_ATTRIBUTE(uint32_t, vlanConfigPriority, VlanConfigPriority);
  VEK_ATTRIBUTE(uint32_t, switchIntfConfigPriority, SwitchIntfConfigPriority);
  VEK_ATTRIBUTE(uint32_t, fdbConfigPriority, FdbConfigPriority);
  VEK_ATTRIBUTE(Vek::String8, sourceDetail, SourceDetail);
  VEK_ENTITIES(VlanId, VlanConfig, vlanConfig, VlanConfig);
  VEK_ENTITIES(Lanx::IntfId, SwitchIntfConfig, switchIntfConfig, SwitchIntfConfig);
  VEK_ENTITIES(VlanId, FdbConfig, fdbConfig, FdbConfig);
};

// The command-line source, which also carries the global settings.
class CliConfig : public Config {
  VEK_ENTITY(Bridging::Input::CliConfig, Config);
  // This and the fields below have counterparts of the same name and type in Bridging::Config.
  // They have no priority here, since this one source carries them.
  VEK_ATTRIBUTE(Bridging::SwitchportMode, defaultSwitchportMode, DefaultSwitchportMode);
  VEK_ATTRIBUTE(Vek::Seconds, hostAgingTime, HostAgingTime, defaultHostAgingTime);
  VEK_ATTRIBUTE(bool, pausePassThrough, PausePassThrough);
  VEK_ATTRIBUTE(SwitchForwardingMode, forwardingMode, ForwardingMode);
  VEK_ATTRIBUTE(InternalVlanAllocationPolicy, internalVlanAllocationPolicy, InternalVlanAllocationPolicy);
  VEK_ATTRIBUTE(InternalVlanRange, internalVlanRange, InternalVlanRange);
  VEK_ENTITIES(VlanId, SviMappingState, sviMapping, SviMapping);
  VEK_COLLECTION(VlanId, Fid, vidToFidMap, VidToFidMap);
  VEK_COLLECTION(Lanx::EthAddr, bool, ieeeReservedForwarding, IeeeReservedForwarding);
};

// The VLANs that one dynamic source asks for.
class VlanIdSet : public Vek::Entity {
  VEK_ENTITY(Bridging::Input::VlanIdSet, Entity);
  // One text for the whole set, so a source's request changes in a single step.
  VEK_ATTRIBUTE(Vek::String8, vlans, Vlans);
  VEK_ATTRIBUTE(uint32_t, configPriority, ConfigPriority);
  VEK_COLLECTION(Vek::String8, bool, trunkGroup, TrunkGroup);
};

// Lists ports by group, the inverse of SwitchIntfConfig::trunkGroup, which lists groups by port.
class TrunkGroup : public Vek::Entry<Vek::String8> {
  VEK_ENTITY(Bridging::Input::TrunkGroup, Entry);
  VEK_COLLECTION(Lanx::IntfId, bool, intfList, IntfList);
};

// What one client adds to the ports' allowed VLANs and trunk groups.
class AllowedVlans : public Vek::Entity {
  VEK_ENTITY(Bridging::Input::AllowedVlans, Entity);
  VEK_COLLECTION(Lanx::IntfId, Vek::String8, vlans, Vlans);
  VEK_ENTITIES(Vek::String8, TrunkGroup, trunkGroup, TrunkGroup);
};

// The dynamic sources that want one VLAN.
class DynVlanSrc : public Vek::Entry<VlanId> {
  VEK_ENTITY(Bridging::Input::DynVlanSrc, Entry);
  VEK_KEY(vlanId);
  // Two sources can want the same VLAN; they are separate keys here, so one can withdraw and leave
  // the other's request standing.
  VEK_COLLECTION(Vek::String8, bool, vlanSource, VlanSource);
};

// Indexes the dynamic requests by VLAN, the inverse of VlanIdSet, which gives the VLANs of one
// source.
class DynVlanSrcTable : public Vek::Entity {
  VEK_ENTITY(Bridging::Input::DynVlanSrcTable, Entity);
  DynVlanSrcTable() : Entity("") {}
  VEK_ENTITIES(VlanId, DynVlanSrc, dynVlanSrc, DynVlanSrc);
};

}  // namespace Bridging::Input

namespace Bridging {

// For each port, the entry of the source that wins it.
class SwitchIntfConfigDir : public Vek::Entity {
  VEK_ENTITY(Bridging::SwitchIntfConfigDir, Entity);
  // Refers to the winning source's own entry, const so that nothing is changed through this table.
  // Settings of different sources are therefore not mixed within a port.
  VEK_REFERENCES(Lanx::IntfId, const Input::SwitchIntfConfig, switchIntfConfig, SwitchIntfConfig);
};

// For each VLAN, the static entries of all sources merged.
class FdbConfigDir : public Vek::Entity {
  VEK_ENTITY(Bridging::FdbConfigDir, Entity);
  // Holds entries of its own, since a merge of several sources is no single source's entry. They
  // have the same type as a source's and are still keyed by VLAN.
  VEK_ENTITIES(VlanId, Input::FdbConfig, fdbConfig, FdbConfig);
};

}  // namespace Bridging
