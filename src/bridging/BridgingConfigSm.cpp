/*
 * Wires the bridging hub to its inputs and brings the output in line at start. The constructor
 * subscribes a handler to each kind of change, then handleInitialized makes one ordered pass over
 * what is already there. After that the subscriptions drive the same handlers one VLAN, port or
 * source at a time. The order of the first pass matters, because dynamic sources, static VLANs,
 * routed ports and VLAN interfaces can compete for the same VLAN ids.
 */
#include "bridging/BridgingConfigSm.h"

#include <unistd.h>

#include "deferral/SwitchIntfConfigCodef.h"
#include "deferral/VlanConfigCodef.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::VlanId;
using Bridging::Input::CliConfig;
using Lanx::IntfId;

BridgingConfigSm::BridgingConfigSm(
    const Vek::PtrConst<Bridging::Input::Config>& configIn,
    const Vek::PtrConst<Bridging::SwitchIntfConfigDir>& allSwitchIntfConfigs,
    const Vek::PtrConst<Bridging::FdbConfigDir>& fdbConfigDir, const Vek::Ptr<Bridging::Config>& config,
    const Vek::PtrConst<Interface::VlanIntfConfigDir>& vlanIntfConfig,
    const Vek::PtrConst<DynVlanIntfList>& dynVlanIntfList,
    const Vek::PtrConst<Interface::EthIntfConfigDir>& ethIntfConfigDir,
    const Vek::PtrConst<Vek::Dir>& dynAllowedVlanDir, const Vek::PtrConst<Vek::Dir>& dynVlanDir,
    const Vek::Ptr<Bridging::Input::DynVlanSrcTable>& dynVlanSrcTable,
    const Vek::Ptr<Errdisable::CauseStatus>& noInternalVlanIdCauseStatus,
    const Vek::PtrConst<Vek::Clock>& recoveryTimer, const Vek::PtrConst<CliConfig>& cliConfig,
    const Vek::PtrConst<PrivateVlanLib::LibState>& privateVlanLibState, Agent* orvoAgent,
    const Vek::PtrConst<Interface::EthIntfStatusDir>& ethIntfStatusDir)
    : dynVlanSrcTable_(dynVlanSrcTable),
      noInternalVlanIdCauseStatus_(noInternalVlanIdCauseStatus),
      orvoAgent_(orvoAgent) {
  configIn_.watch(configIn).on(Bridging::Input::Config::onVlanConfig,
                               [this](VlanId vlanId) { handleSourceVlan(vlanId); });
  // Held without handlers: the hub only looks ports up here, for instance to match claims on
  // internal VLANs, while changes arrive through the port copier.
  allSwitchIntfConfigs_.watch(allSwitchIntfConfigs);
  fdbConfigDir_.watch(fdbConfigDir).on(Bridging::FdbConfigDir::onFdbConfig, [this](VlanId vlanId) {
    handleFdbConfig(vlanId);
  });
  // The hub also listens to its own output. A VLAN mapped to another filtering database has no
  // static entries of its own, so a change in vidToFidMap must re-evaluate the same VLAN's FDB
  // configuration as a change in fdbConfigDir does.
  config_.watch(config)
      .on(Bridging::Config::onVlanConfig, [this](VlanId vlanId) { handleOutputVlan(vlanId); })
      .on(Bridging::Config::onVidToFidMap, [this](VlanId vlanId) { handleFdbConfig(vlanId); })
      .on(Bridging::Config::onInternalVlanRange, [this] { handleInternalVlanRange(); })
      .on(Bridging::Config::onDefaultSwitchportMode, [this] { handleDefaultSwitchportMode(); });
  vlanIntfConfig_.watch(vlanIntfConfig).on(Interface::VlanIntfConfigDir::onIntfConfig, [this](IntfId intfId) {
    handleVlanIntfConfig(intfId);
  });
  // Configured and dynamic VLAN interfaces share one handler, which looks in both lists; an
  // interface gone from one may still exist in the other.
  dynVlanIntfList_.watch(dynVlanIntfList).on(DynVlanIntfList::onIntfConfig, [this](IntfId intfId) {
    handleVlanIntfConfig(intfId);
  });
  ethIntfConfigDir_.watch(ethIntfConfigDir)
      .on(Interface::EthIntfConfigDir::onIntfConfig, [this](IntfId intfId) { handleEthIntfConfig(intfId); });
  dynAllowedVlanDir_.watch(dynAllowedVlanDir).on(Vek::Dir::onEntityPtr, [this](const Vek::Name& name) {
    handleDynAllowedVlan(name);
  });
  dynVlanDir_.watch(dynVlanDir).on(Vek::Dir::onEntityPtr, [this](const Vek::Name& name) {
    handleDynVlanIdSet(name);
  });
  // This only sets the callback. The first expiry is scheduled by startRecoveryTimer, once the
  // ports have been set up.
  recoveryTimer_.onTime(recoveryTimer, [this] { handleRecoveryTimer(); });
  cliConfig_.watch(cliConfig)
      .on(CliConfig::onSviMapping, [this](VlanId vlanId) { handleSviMapping(vlanId); })
      .on(CliConfig::onVidToFidMap, [this](VlanId vlanId) { handleVidToFidMap(vlanId); })
      .on(CliConfig::onIeeeReservedForwarding,
          [this](Lanx::EthAddr addr) { handleIeeeReservedForwarding(addr); })
      .onReplaced([this] { handleCliConfigReplaced(); });
  privateVlanLibState_.watch(privateVlanLibState)
      .on(PrivateVlanLib::LibState::onPrimaryVlan,
          [this](VlanId vlanId) { handlePrivateVlanLibState(vlanId); });
  ethIntfStatusDir_.watch(ethIntfStatusDir)
      .on(Interface::EthIntfStatusDir::onIntfStatus, [this](IntfId intfId) { handleEthIntfStatus(intfId); });
  // Must stay last, since the pass reads nearly every input attached above.
  handleInitialized();
}

// What was staged takes its output with it.
BridgingConfigSm::~BridgingConfigSm() {
  for (const auto& [vlanId, staged] : vlanConfigAfterCodef_) vlanConfigAfterCodefDel(vlanId);
  vlanConfigCodefDel();
  for (const auto& [intfId, staged] : switchIntfConfigAfterCodef_) switchIntfConfigAfterCodefDel(intfId);
  switchIntfConfigCodefDel();
}

void BridgingConfigSm::handleInitialized() {
  FAST_TRACE(8);
  VEK_ASSERT(dynVlanIntfList());
  // Set before any other work, because allocateInternalVlanId, handleVlanIntfConfig and
  // handleIeeeReservedForwarding assert it and are reached during this pass.
  initializedIs(true);
  const Vek::PtrConst<Vek::Clock> clock = Vek::activityManager().clock();
  vlanConfigCodefIs(clock, configIn(), this);

  // Policy and range go to the output first, as the allocator and the range check read them from
  // there. With a range of 1006 to 1010, for example, ascending tries 1006 first and any other
  // policy tries 1010.
  config()->internalVlanAllocationPolicyIs(cliConfig()->internalVlanAllocationPolicy());
  config()->internalVlanRangeIs(cliConfig()->internalVlanRange());
  // Ids already in the output have to be marked as used, or the allocator could hand one of them
  // to a routed port.
  for (const auto& [vlanId, vlan] : config()->vlanConfig()) outputVlans_.doAdd(vlanId);
  // Claims are collected before any VLAN is cleaned up: isKeptForRoutedPort spares an internal
  // VLAN from before this start only if its claim is recorded.
  findStartupInternalVlans();

  // The dynamic sources claim their VLANs first, or the pass over all VLANs would take them for leftovers.
  handleDynVlanIdSet();
  handleVlanConfig();
  handleDynAllowedVlan();
  switchIntfConfigCodefIs(clock, allSwitchIntfConfigs(), this);
  // Run before the port copier, this would release ids that routed ports are still about to claim.
  dropUntakenStartupInternalVlans();

  // Comes after the ports have their ids: a VLAN interface whose number equals a routed port's
  // internal VLAN takes that id away and errdisables the port.
  initializeVlanIntfs();
  startRecoveryTimer();
  for (const auto& [vlanId, state] : privateVlanLibState()->primaryVlan()) handlePrivateVlanLibState(vlanId);
  initializeFdbConfigs();
  handleSviMapping();
  handleIeeeReservedForwarding();
  // Covers the mappings in the output as well as those of the command line, so that stale ones are
  // removed too.
  handleAllVidToFidMap();
}

// The new mode takes effect when the agent is started again.
void BridgingConfigSm::handleDefaultSwitchportMode() {
  TRACE(8, "BridgingConfigSm:handleDefaultSwitchportMode(", config()->defaultSwitchportMode(), ")");
  // _exit runs no destructors, so the teardown in ~BridgingConfigSm is skipped and the output
  // stays as it is for the next start to take over.
  _exit(0);
}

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
    const Vek::PtrConst<Vek::Clock>& recoveryTimer, const Vek::PtrConst<CliConfig>& cliConfig,
    const Vek::PtrConst<PrivateVlanLib::LibState>& privateVlanLibState, Agent* orvoAgent,
    const Vek::PtrConst<Interface::EthIntfStatusDir>& ethIntfStatusDir) {
  // The constructor performs the whole first pass, so the output has already been written when
  // this returns.
  return Vek::make<BridgingConfigSm>(configIn, allSwitchIntfConfigs, fdbConfigDir, config, vlanIntfConfig,
                                     dynVlanIntfList, ethIntfConfigDir, dynAllowedVlanDir, dynVlanDir,
                                     dynVlanSrcTable, noInternalVlanIdCauseStatus, recoveryTimer, cliConfig,
                                     privateVlanLibState, orvoAgent, ethIntfStatusDir);
}

}  // namespace Orvo
