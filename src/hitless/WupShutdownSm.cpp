#include "hitless/WupShutdownSm.h"

#include "vek/Trace.h"

VEK_TRACE_FACILITY("OrvoWup", "OrvoWupSm");

namespace Orvo {
namespace {

using Hardware::Phy::PhyStatus;

bool isEnabledButNotConnected(const Vek::PtrConst<Interface::EthPhyIntfStatus>& port) {
  return port && port->linkStatus() == Interface::LinkStatus::down && port->active() && port->intfConfig() &&
         port->intfConfig()->enabled();
}

}  // namespace

// Silent until the selection has seen every port, so that an early PHY cannot empty the pending set.
class WupShutdownSm::VekPhyStatus : public Vek::Machine {
  VEK_INPUT(const PhyStatus, phyStatus);
  VEK_STATE(bool, initialized);

  VekPhyStatus(const Vek::PtrConst<PhyStatus>& phyStatus, WupShutdownSm* wupShutdownSm)
      : wupShutdownSm_(wupShutdownSm) {
    phyStatus_.watch(phyStatus).on(PhyStatus::onPhyState, [this] { handlePhyState(); });
  }

  void handleInitialized() {
    initializedIs(true);
    TRACE(5, "handleInitialized");
    handlePhyState();
  }

 private:
  void handlePhyState() {
    if (!initialized() || phyStatus()->phyState() != Hardware::Phy::PhyState::disabled) return;
    wupShutdownSm_->handlePhyDisabled(phyStatus()->name());
  }

  WupShutdownSm* wupShutdownSm_;
};

Vek::Ptr<WupShutdownSm> wupShutdownSmFactory(
    const Vek::PtrConst<Wup::CliConfig>& wupCliConfig, const Vek::Ptr<Wup::ClientStatus>& wupClientStatus,
    const Vek::PtrConst<Hardware::Phy::StatusPtrDir>& phyStatusDir,
    const Vek::Ptr<Errdisable::CauseStatus>& reloadDownErrdisableCauseStatus) {
  return Vek::make<WupShutdownSm>(wupCliConfig, wupClientStatus, phyStatusDir,
                                  reloadDownErrdisableCauseStatus);
}

WupShutdownSm::WupShutdownSm(const Vek::PtrConst<Wup::CliConfig>& wupCliConfig,
                             Vek::Ptr<Wup::ClientStatus> wupClientStatus,
                             Vek::PtrConst<Hardware::Phy::StatusPtrDir> phyStatusDir,
                             Vek::Ptr<Errdisable::CauseStatus> reloadDownErrdisableCauseStatus)
    : wupClientStatus_(std::move(wupClientStatus)),
      phyStatusDir_(std::move(phyStatusDir)),
      reloadDownErrdisableCauseStatus_(std::move(reloadDownErrdisableCauseStatus)) {
  wupCliConfig_.watch(wupCliConfig)
      .on(Wup::CliConfig::onErrdisableNotconnectIntfsInitiated, [this] { handleWupShutDownInitiated(); })
      .onReplaced([this] { handleWupShutDownInitiated(); });
  handleInitialized();
}

void WupShutdownSm::handleInitialized() {
  initializedIs(true);
  handleWupShutDownInitiated();
}

void WupShutdownSm::handleWupShutDownInitiated() {
  if (!initialized() || !wupCliConfig()->errdisableNotconnectIntfsInitiated()) return;
  TRACE(5, "handleWupShutDownInitiated");

  for (const auto& [name, phy] : phyStatusDir()->phyStatus()) {
    if (isEnabledButNotConnected(phy->intfStatus())) shutDown(phy);
  }
  for (const auto& [name, watched] : phyStatus()) watched->handleInitialized();

  if (pendingPhyUpdate().empty() && !wupClientStatus()->done()) {
    TRACE(5, "handleWupShutDownInitiated No not connected ports to disable. Proceeding with reload.");
    wupClientStatus()->doneIs(true);
  }
}

void WupShutdownSm::shutDown(const Vek::PtrConst<PhyStatus>& phy) {
  const Interface::EthPhyIntfStatus& port = *phy->intfStatus();
  TRACE(8, "handleWupShutDownInitiated Interface ", port.intfId(), " is ", port.linkStatus(),
        ". Shutting down port for hitless reload.");
  pendingPhyUpdateIs(phy->name(), true);
  reloadDownErrdisableCauseStatus()->intfStatusIs(port.intfId(), Vek::now());
  phyStatus_.follow(phy->name(), phy, this);
}

void WupShutdownSm::handlePhyDisabled(const Vek::Name& name) {
  if (!pendingPhyUpdate(name)) return;
  TRACE(5, "handlePhyState PHY ", name, " is disabled");
  pendingPhyUpdateDel(name);
  if (!pendingPhyUpdate().empty()) return;
  TRACE(5, "handlePhyState All not connected ports are disabled. Proceeding with reload.");
  wupClientStatus()->doneIs(true);
}

}  // namespace Orvo
