#pragma once

#include "bridging/CpuPort.h"
#include "model/BridgingInput.h"
#include "model/Errdisable.h"
#include "model/Orvo.h"
#include "model/PrivateVlanLib.h"
#include "services/OrvoUtils.h"
#include "vek/Dir.h"
#include "vek/Machine.h"

namespace Orvo {

class Agent;
class DynAllowedVlanSm;
class DynVlanSm;
class FdbConfigSm;
class PrimaryVlanSm;
class SviMappingSm;
class SwitchIntfConfigCodef;
class SwitchIntfSm;
class VlanConfigCodef;
class VlanConfigSm;

// The hub of bridging: it holds every input of the bridging configuration, and a child machine for each
// VLAN, port and dynamic source. It takes over the output as it finds it, and writes only what differs.
class BridgingConfigSm : public Vek::Machine {
  // The selected source, or none. Its VLANs and ports get here through the two copiers.
  VEK_INPUT(const Bridging::Input::Config, configIn);
  VEK_CHILD(VlanConfigCodef, vlanConfigCodef);
  VEK_INPUT(const Bridging::SwitchIntfConfigDir, allSwitchIntfConfigs);
  VEK_CHILD(SwitchIntfConfigCodef, switchIntfConfigCodef);
  VEK_INPUT(const Bridging::FdbConfigDir, fdbConfigDir);
  VEK_INPUT(Bridging::Config, config);
  VEK_INPUT(const Interface::VlanIntfConfigDir, vlanIntfConfig);
  VEK_INPUT(const DynVlanIntfList, dynVlanIntfList);
  VEK_INPUT(const Interface::EthIntfConfigDir, ethIntfConfigDir);
  VEK_INPUT(const Vek::Dir, dynAllowedVlanDir);
  VEK_INPUT(const Vek::Dir, dynVlanDir);
  VEK_STATE(Vek::Ptr<Bridging::Input::DynVlanSrcTable>, dynVlanSrcTable);
  VEK_STATE(Vek::Ptr<Errdisable::CauseStatus>, noInternalVlanIdCauseStatus);
  VEK_INPUT(const Bridging::Input::CliConfig, cliConfig);
  VEK_INPUT(const PrivateVlanLib::LibState, privateVlanLibState);
  VEK_CHILDREN(Vek::String8, DynAllowedVlanSm, dynAllowedVlanSm);
  VEK_CHILDREN(Vek::String8, DynVlanSm, dynVlanSm);
  VEK_CHILDREN(Bridging::VlanId, VlanConfigSm, vlanConfigSm);
  VEK_CHILDREN(Bridging::VlanId, FdbConfigSm, fdbConfigSm);
  VEK_CHILDREN(Bridging::VlanId, PrimaryVlanSm, primaryVlanSm);
  VEK_CHILDREN(Lanx::IntfId, SwitchIntfSm, switchIntfSm);
  VEK_CHILDREN(Bridging::VlanId, SviMappingSm, sviMappingSm);
  // Which routed port holds which internal VLAN, and which one it held before this start.
  VEK_TABLE(Bridging::VlanId, Lanx::IntfId, routedPort);
  VEK_TABLE(Lanx::IntfId, Bridging::VlanIdOrNone, internalVlanId);
  VEK_TABLE(Lanx::IntfId, Bridging::VlanIdOrNone, startupInternalVlanId);
  VEK_TABLE(Bridging::VlanId, Lanx::IntfId, startupRoutedPort);
  VEK_STATE(bool, initialized);
  VEK_INPUT(const Interface::EthIntfStatusDir, ethIntfStatusDir);

  using StagedVlan = Vek::Ptr<Bridging::Input::VlanConfig>;
  using StagedPort = Vek::Ptr<Bridging::Input::SwitchIntfConfig>;
  using TrunkGroups = Vek::OrderedMap<Vek::String8, bool>;

  BridgingConfigSm(const Vek::PtrConst<Bridging::Input::Config>& configIn,
                   const Vek::PtrConst<Bridging::SwitchIntfConfigDir>& allSwitchIntfConfigs,
                   const Vek::PtrConst<Bridging::FdbConfigDir>& fdbConfigDir,
                   const Vek::Ptr<Bridging::Config>& config,
                   const Vek::PtrConst<Interface::VlanIntfConfigDir>& vlanIntfConfig,
                   const Vek::PtrConst<DynVlanIntfList>& dynVlanIntfList,
                   const Vek::PtrConst<Interface::EthIntfConfigDir>& ethIntfConfigDir,
                   const Vek::PtrConst<Vek::Dir>& dynAllowedVlanDir,
                   const Vek::PtrConst<Vek::Dir>& dynVlanDir,
                   const Vek::Ptr<Bridging::Input::DynVlanSrcTable>& dynVlanSrcTable,
                   const Vek::Ptr<Errdisable::CauseStatus>& noInternalVlanIdCauseStatus,
                   const Vek::PtrConst<Vek::Clock>& recoveryTimer,
                   const Vek::PtrConst<Bridging::Input::CliConfig>& cliConfig,
                   const Vek::PtrConst<PrivateVlanLib::LibState>& privateVlanLibState, Agent* orvoAgent,
                   const Vek::PtrConst<Interface::EthIntfStatusDir>& ethIntfStatusDir);
  ~BridgingConfigSm() override;

  Agent* orvoAgent() const { return orvoAgent_; }

  // Staging. An entry has its machine for as long as it exists; the copier fills the entry and then
  // initializes the machine.
  const Vek::OrderedMap<Bridging::VlanId, StagedVlan>& vlanConfigAfterCodef() const {
    return vlanConfigAfterCodef_;
  }
  StagedVlan vlanConfigAfterCodef(Bridging::VlanId vlanId) const { return vlanConfigAfterCodef_.get(vlanId); }
  StagedVlan vlanConfigAfterCodefIs(Bridging::VlanId vlanId);
  void vlanConfigAfterCodefDel(Bridging::VlanId vlanId);
  const Vek::OrderedMap<Lanx::IntfId, StagedPort>& switchIntfConfigAfterCodef() const {
    return switchIntfConfigAfterCodef_;
  }
  StagedPort switchIntfConfigAfterCodef(Lanx::IntfId intfId) const {
    return switchIntfConfigAfterCodef_.get(intfId);
  }
  StagedPort switchIntfConfigAfterCodefIs(Lanx::IntfId intfId, Bridging::Input::SwitchportMode mode);
  void switchIntfConfigAfterCodefDel(Lanx::IntfId intfId);
  // Brings all VLANs in line with the selected source.
  void handleVlanConfig();
  // Once the selector has run: clears the output of the ports and static entries that left before this start.
  void doDelLeftovers();

  // The output's VLANs.
  // Null for noVlan too.
  Vek::Ptr<Bridging::VlanConfig> findVlan(Bridging::VlanIdOrNone vlanId) const;
  // Configured in the selected source, or not yet unstaged.
  bool isStaticVlan(Bridging::VlanId vlanId) const;
  // Redoes every native VLAN and membership that depends on this VLAN, which may have just gone.
  void doSyncPorts(Bridging::VlanId vlanId);
  void deleteVlan(Bridging::VlanId vlanId);
  void removeFromAllVlans(Lanx::IntfId intfId);
  // Leaves the VLAN's own members to the caller.
  void updateVlanType(Bridging::VlanConfig& vlan, Bridging::VlanTypeAndPrimaryVlan type);
  void updateTrunkGroup(Bridging::VlanConfig& vlan, const TrunkGroups& groups);
  void updateTrunkGroup(Bridging::VlanConfig& vlan, const Vek::String8& name, bool wanted);
  void handleFdbConfig(Bridging::VlanId vlanId);
  void handleVidToFidMap(Bridging::VlanId vlanId);
  // The primary whose filtering database a secondary shares; noVlan for any other VLAN.
  Bridging::VlanIdOrNone fdbPrimaryVlan(Bridging::VlanId vlanId) const;

  // Private VLANs and the "Cpu" member.
  // Of the VLAN, and of its secondaries if it is a primary.
  void doSyncCpuPort(Bridging::VlanId vlanId, CpuPort::Occasion occasion = CpuPort::Occasion::change);
  // anyVlan when there is none.
  Bridging::VlanIdOrAny getMinSecondaryVlanId(Bridging::VlanId primaryVlan) const;

  // Internal VLANs.
  // A free id or noVlan. It reserves nothing.
  Bridging::VlanIdOrNone allocateInternalVlanId() const;
  bool isInInternalRange(Bridging::VlanId vlanId) const;
  // Uses up the port's claim from before this start; noVlan if that id is taken now.
  Bridging::VlanIdOrNone takeStartupInternalVlanId(Lanx::IntfId intfId);
  void createRoutedPortVlanConfig(Bridging::VlanId vlanId, Lanx::IntfId intfId);
  // For a port that is switched or gone: its claim from before this start and its errdisable end.
  void forgetRoutedPort(Lanx::IntfId intfId);
  // Frees the id for a real VLAN, and errdisables the port that held it.
  void handleInternalVlanIdInUse(Bridging::VlanId vlanId);

  // Dynamic VLANs.
  void doCreateDynVlan(Bridging::VlanId vlanId, const Vek::String8& configSrcName,
                       const Bridging::Input::VlanIdSet& vlanIdSet, bool mvrpDynVlan);
  void doDelDynVlan(Bridging::VlanId vlanId);
  // The highest-ranking source that wants the VLAN; empty if none does.
  Vek::String8 getDynVlanConfigSource(Bridging::VlanId vlanId) const;
  // A VLAN that MVRP asks for and that is not static runs only on the trunks that a client allows it on. That
  // is the same for every port, so it is kept here, once. The caller syncs the ports.
  bool isPrunedByMvrp(Bridging::VlanId vlanId) const { return prunedVlans_.vlan(vlanId); }
  void maybePruneMvrpVlan(Bridging::VlanId vlanId);
  void doUnpruneMvrpVlan(Bridging::VlanId vlanId) { prunedVlans_.doRemove(vlanId); }

 private:
  void handleInitialized();
  void initializeVlanIntfs();
  void initializeFdbConfigs();
  [[noreturn]] void handleDefaultSwitchportMode();

  bool sourceHasVlan(Bridging::VlanId vlanId) const;
  void handleSourceVlan(Bridging::VlanId vlanId);
  void handleVlanConfig(Bridging::VlanId vlanId);
  void handleUnstagedVlan(Bridging::VlanId vlanId);
  void handleSwitchIntfConfig(Lanx::IntfId intfId);
  void doDelStalePorts();

  void handleOutputVlan(Bridging::VlanId vlanId);

  void handleCliConfigReplaced();
  void handleAllVidToFidMap();
  void handleIeeeReservedForwarding();
  void handleIeeeReservedForwarding(Lanx::EthAddr addr);

  void handlePrivateVlanLibState(Bridging::VlanId primaryVlan);
  void handleSviMapping();
  void handleSviMapping(Bridging::VlanId vlanId);

  void handleInternalVlanRange();
  void findStartupInternalVlans();
  void dropUntakenStartupInternalVlans();
  bool hasVlanIntf(Bridging::VlanId vlanId) const;
  bool isKeptForRoutedPort(Bridging::VlanId vlanId) const;
  void deleteUnownedInternalVlan(Bridging::VlanId vlanId);
  void handleVlanIntfConfig(Lanx::IntfId intfId);
  void handleEthIntfConfig(Lanx::IntfId intfId);
  void handleEthIntfStatus(Lanx::IntfId intfId);
  void startRecoveryTimer();
  bool waitsForInternalVlan(Lanx::IntfId intfId) const;
  void handleRecoveryTimer();

  void handleDynVlanIdSet();
  void handleDynVlanIdSet(const Vek::String8& name);
  void handleDynAllowedVlan();
  void handleDynAllowedVlan(const Vek::String8& name);

  Agent* orvoAgent_;
  Vek::OrderedMap<Bridging::VlanId, StagedVlan> vlanConfigAfterCodef_;
  Vek::OrderedMap<Lanx::IntfId, StagedPort> switchIntfConfigAfterCodef_;
  OrvoUtils::VlanIdSet outputVlans_;  // The ids in use, for the allocator to skip quickly.
  OrvoUtils::VlanIdSet prunedVlans_;
  Vek::ClockReactor recoveryTimer_{this};
};

// Takes its internal VLAN from the port that holds it.
void deleteRoutedPortVlanConfig(BridgingConfigSm* sm, Lanx::IntfId intfId, Bridging::VlanId vlanId);

Vek::Ptr<BridgingConfigSm> bridgingConfigSmFactory(
    const Vek::PtrConst<Bridging::Input::Config>& configIn,
    const Vek::PtrConst<Bridging::SwitchIntfConfigDir>& allSwitchIntfConfigs,
    const Vek::PtrConst<Bridging::FdbConfigDir>& fdbConfigDir, const Vek::Ptr<Bridging::Config>& config,
    const Vek::PtrConst<Interface::VlanIntfConfigDir>& vlanIntfConfig,
    const Vek::PtrConst<DynVlanIntfList>& dynVlanIntfList,
    const Vek::PtrConst<Interface::EthIntfConfigDir>& ethIntfConfigDir,
    const Vek::PtrConst<Vek::Dir>& dynAllowedVlanDir, const Vek::PtrConst<Vek::Dir>& dynVlanDir,
    const Vek::Ptr<Bridging::Input::DynVlanSrcTable>& dynVlanSrcTable,
    const Vek::Ptr<Errdisable::CauseStatus>& noInternalVlanIdCauseStatus,
    const Vek::PtrConst<Vek::Clock>& recoveryTimer,
    const Vek::PtrConst<Bridging::Input::CliConfig>& cliConfig,
    const Vek::PtrConst<PrivateVlanLib::LibState>& privateVlanLibState, Agent* orvoAgent,
    const Vek::PtrConst<Interface::EthIntfStatusDir>& ethIntfStatusDir);

}  // namespace Orvo
