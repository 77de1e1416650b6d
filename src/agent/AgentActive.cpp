// What only an active supervisor runs.

#include "agent/Agent.h"
#include "agent/CliSourceReactor.h"
#include "bridging/BridgingConfigSm.h"
#include "bridging/InputSelectorSm.h"
#include "bridging/Sources.h"
#include "hitless/WupShutdownSm.h"
#include "model/BridgingInput.h"
#include "services/DynVlanIntfReactor.h"
#include "services/KernelNetNsInfo.h"
#include "services/PrivateVlanLibSm.h"
#include "subintf/SubIntfSm.h"
#include "vek/Trace.h"
#include "vlanintf/VlanIntfSm.h"
#include "vlanintf/VlanOperStatusSm.h"

VEK_TRACE_FACILITY("OrvoAgent");

namespace Orvo {
namespace {

constexpr uint32_t ethSourcePriority = 10;

}  // namespace

// Runs from doMountsComplete and again on each change of standbyMode_. A turn to standby leaves at
// once. A turn to active works in sequence, with the roots first, the machines that use them next
// and endStandby last. It relies on privateVlanLibState, netNsCollection and dynVlanIntfList,
// which doMountsComplete makes before its call.
void Agent::handleStandbyMode() {
  FAST_TRACE(8, "Agent::handleStandbyMode (standbyMode=", standbyMode(), ")");
  if (standbyMode()) {
    FAST_TRACE(0, "handleStandbyMode with standbyMode=true: nothing to be done here");
    return;
  }
  // The boot stage that makes this cause's machine may come while a takeover waits for its source.
  reloadDownErrdisableCauseStatusIs(
      mounted<Errdisable::CauseStatus>("interface/errdisable/cause/hitless-reload-down"));
  // A first turn to active cannot go on without the CLI source, which the bridging machines take
  // as an argument. The reactor gets the source directory and this agent, and nothing below is
  // built yet. An active start does not wait here, because doMountsComplete throws in that case.
  // Once bridgingConfigSm exists, a missing source no longer holds up a later turn.
  if (!bridgingConfigSm() && !cliInput()) {
    cliSourceReactorIs(mounted<Vek::Dir>("bridging/input/config"), this);
    return;
  }
  // The wait is over, or there was none, as on an active start that found the source at once.
  cliSourceReactorDel();

  FAST_TRACE(0, "handleStandbyMode with standbyMode=false: initializing the rest of Orvo's state machines");

  // Has to come before startVlanOperStatus, which calls through this root without a check.
  vlanOperStatusRootIs("vosr");
  linkFlapRootIs("linkFlapRoot");
  startErrdisableAggregation();
  startBridging();
  startLinkStatusLogging();
  startVlanOperStatus();
  // startKernelInformation makes the same call, but on an active start it runs only after this
  // function. On a takeover it has already run.
  netNsManagerIs(netNsCollection());
  startReloadShutdown();
  startLinkFlap();
  startUplinkFailureDetection();
  startCongestionDropsLogging();
  // Stays last, so that the interface machines learn of the takeover only when the bridging
  // machines and the errdisable causes are in place.
  endStandby();
}

void Agent::startErrdisableAggregation() {
  const auto causeDir = mounted<Vek::Dir>("interface/errdisable/cause");
  // The aggregation machine takes this status as an argument in the next call, so it is made
  // first.
  intfAggrStatusIs("intfAggrStatus");
  errdisableAggrSmIs(causeDir, mounted<Vek::Dir>("interface/errdisable/causegroup"),
                     mounted<Errdisable::Status>("interface/errdisable/status"), intfAggrStatus());
  // The "test" cause is served only where the directory has an entry of that name. It has no
  // status of its own to hand over, hence the null.
  if (causeDir->entityPtr("test")) testErrdisableCauseSmIs(newCauseSm("test", nullptr));
}

// The part up to the check of bridgingConfigSm runs on every completed turn to active, the rest
// only on the first. On that first turn cliInput() is not null, because handleStandbyMode would
// have stopped to wait otherwise.
void Agent::startBridging() {
  const auto ethSource = mounted<Bridging::Input::Config>("bridging/input/config/eth");
  const auto noInternalVlan = mounted<Errdisable::CauseStatus>("interface/errdisable/cause/no-internal-vlan");

  // Set before the selector exists, so that it and findBestVlanConfig find the eth source with its
  // priority in place.
  ethSource->switchIntfConfigPriorityIs(ethSourcePriority);
  dynVlanSrcTableIs();
  noInternalVlanErrdisableCauseSmIs(newCauseSm("no-internal-vlan", noInternalVlan));
  // A second turn to active keeps the machines, and with them the selector's choice.
  if (bridgingConfigSm()) return;

  const auto inputDir = mounted<Vek::Dir>("bridging/input/config");
  const auto config = mounted<Bridging::Config>("bridging/config");
  const auto switchIntfConfigs = mounted<Bridging::SwitchIntfConfigDir>("bridging/switchIntfConfig");
  const auto fdbConfigs = mounted<Bridging::FdbConfigDir>("bridging/fdbConfigDir");
  const auto ethIntfConfigs = mounted<Interface::EthIntfConfigDir>("interface/config/eth/intf");

  // privateVlanLibState is shared: this machine, bridgingConfigSm, the VLAN status machine and the
  // VLAN interface machine all get the same object.
  privateVlanLibSmIs(config, privateVlanLibState());
  // The core starts on the source that the selector is about to choose: on another, it would delete VLANs.
  bridgingConfigSmIs(findBestVlanConfig(*inputDir), switchIntfConfigs, fdbConfigs, config,
                     mounted<Interface::VlanIntfConfigDir>("interface/config/eth/vlan"), dynVlanIntfList(),
                     ethIntfConfigs, mounted<Vek::Dir>("bridging/input/dynvlan/allowedvlan"),
                     mounted<Vek::Dir>("bridging/input/dynvlan/vlan"), dynVlanSrcTable(), noInternalVlan,
                     Vek::activityManager().clock(), cliInput(), privateVlanLibState(), this,
                     mounted<Interface::EthIntfStatusDir>("interface/status/eth/intf"));
  // The selector is given the running bridgingConfigSm, so it can only be made after it. Both take
  // the same config directories.
  inputSelectorSmIs(inputDir, bridgingConfigSm(), ethIntfConfigs, ethSource, switchIntfConfigs, fdbConfigs,
                    config, cliInput(), mounted<Bridging::HwCapabilities>("bridging/hwcapabilities"));
  // Waits until both the core and the selector exist. Because of the early return above, it
  // happens once in the life of the agent, not on each takeover.
  bridgingConfigSm()->doDelLeftovers();
}

void Agent::startLinkStatusLogging() {
  linkStatusLoggingDirSmIs(mounted<Interface::GlobalIntfConfig>("interface/config/global"),
                           mounted<Interface::AllIntfConfigDir>("interface/config/all"),
                           mounted<Interface::AllIntfStatusDir>("interface/status/all"));
}

void Agent::startVlanOperStatus() {
  // The root comes from handleStandbyMode, which makes it shortly before this step.
  vlanOperStatusRoot()->vlanOperStatusSmIs(
      mounted<Interface::VlanIntfStatusDir>("interface/status/eth/vlan"),
      mounted<Bridging::VlanStatusDir>("bridging/vlan/status"),
      mounted<Interface::VlanIntfConfigDir>("interface/config/eth/vlan"),
      mounted<Vek::Dir>("interface/input/dynvlanintf"), dynVlanIntfList(), privateVlanLibState(),
      mounted<Interface::AllVlanIntfAutoState>("interface/config/eth/allVlanIntfAutoState"));
}

void Agent::startReloadShutdown() {
  // Uses the cause status that handleStandbyMode fetched, the same object that doStage gives to
  // the cause machine and prepareHitlessReload to wupSm.
  wupShutdownSmIs(mounted<Wup::CliConfig>("wup/cli/config"),
                  mounted<Wup::ClientStatus>("wup/status/errdisableNotconnectIntfsStatus"),
                  mounted<Hardware::Phy::StatusPtrDir>("hardware/phy/status/generic/all"),
                  reloadDownErrdisableCauseStatus());
}

void Agent::startLinkFlap() {
  // One status serves two machines: the cause machine and the link-flap machine must work on the
  // same object, so it is looked up once and passed to both. The cause name has to be spelled
  // alike in both calls.
  const auto causeStatus = mounted<Errdisable::CauseStatus>("interface/errdisable/cause/link-flap");
  linkFlapErrdisableCauseSmIs(newCauseSm("link-flap", causeStatus));
  linkFlapRootIs("")->linkFlapSmIs(mounted<Interface::AllEthPhyIntfConfigDir>("interface/config/eth/phy/all"),
                                   mounted<Interface::AllEthPhyIntfStatusDir>("interface/status/eth/phy/all"),
                                   mounted<Errdisable::Config>("interface/errdisable/config"),
                                   mounted<LinkFlap::Config>("interface/errdisable/linkFlapConfig"),
                                   causeStatus, "link-flap");
}

void Agent::startUplinkFailureDetection() {
  // As with link flaps, the detection machine and the cause machine share this one status.
  const auto causeStatus =
      mounted<Errdisable::CauseStatus>("interface/errdisable/cause/uplink-failure-detection");
  uplinkFailureDetectionErrdisableCauseSmIs(newCauseSm("uplink-failure-detection", causeStatus));
  uplinkFailureDetectionRootIs("uplinkFailureDetectionRoot")
      ->uplinkFailureDetectionSmIs(
          mounted<UplinkFailureDetection::Config>("interface/errdisable/uplinkFailureDetection/config"),
          mounted<UplinkFailureDetection::Status>("interface/errdisable/uplinkFailureDetection/status"),
          causeStatus, mounted<Interface::EthIntfStatusDir>("interface/status/eth/intf"));
}

void Agent::startCongestionDropsLogging() {
  // Works on the "all" directories of physical ports, the same ones that the link-flap machine
  // uses, plus the global defaults and the hardware status.
  congestionDropsLoggingSmIs(
      mounted<Interface::AllEthPhyIntfConfigDir>("interface/config/eth/phy/all"),
      mounted<Interface::AllEthPhyIntfStatusDir>("interface/status/eth/phy/all"),
      mounted<Interface::EthPhyIntfGlobalDefaultConfigDir>("interface/config/eth/phy/globalDefault"),
      mounted<Interface::HwStatus>("interface/hwstatus"), Vek::activityManager().clock());
}

// On an active start the two interface machines do not exist yet.
void Agent::endStandby() {
  // On a takeover each machine was built with standbyMode() true and is switched here. On an
  // active start the first two are built later and get false in their constructor call, while
  // dynVlanIntfSm already exists and was built with false, so for it this call brings no new
  // value.
  if (vlanIntfSm()) vlanIntfSm()->standbyModeIs(standbyMode());
  if (subIntfSm()) subIntfSm()->standbyModeIs(standbyMode());
  if (dynVlanIntfSm()) dynVlanIntfSm()->standbyModeIs(standbyMode());
}

}  // namespace Orvo
