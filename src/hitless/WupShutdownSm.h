#pragma once

#include "model/Errdisable.h"
#include "model/HardwarePhy.h"
#include "model/Wup.h"
#include "vek/Machine.h"

namespace Orvo {

// On the request that comes before a hitless reload, errdisables the ports that are enabled but not
// connected, and reports done once all their PHYs are disabled. It never releases a port.
class WupShutdownSm : public Vek::Machine {
  class VekPhyStatus;

  VEK_INPUT(const Wup::CliConfig, wupCliConfig);
  VEK_STATE(Vek::Ptr<Wup::ClientStatus>, wupClientStatus);
  VEK_STATE(Vek::PtrConst<Hardware::Phy::StatusPtrDir>, phyStatusDir);
  VEK_STATE(Vek::Ptr<Errdisable::CauseStatus>, reloadDownErrdisableCauseStatus);
  VEK_TABLE(Vek::Name, bool, pendingPhyUpdate);
  VEK_CHILDREN(Vek::Name, VekPhyStatus, phyStatus);
  VEK_STATE(bool, initialized);

  WupShutdownSm(const Vek::PtrConst<Wup::CliConfig>& wupCliConfig,
                Vek::Ptr<Wup::ClientStatus> wupClientStatus,
                Vek::PtrConst<Hardware::Phy::StatusPtrDir> phyStatusDir,
                Vek::Ptr<Errdisable::CauseStatus> reloadDownErrdisableCauseStatus);

 private:
  void handleInitialized();
  void handleWupShutDownInitiated();
  void shutDown(const Vek::PtrConst<Hardware::Phy::PhyStatus>& phy);
  void handlePhyDisabled(const Vek::Name& name);
};

Vek::Ptr<WupShutdownSm> wupShutdownSmFactory(
    const Vek::PtrConst<Wup::CliConfig>& wupCliConfig, const Vek::Ptr<Wup::ClientStatus>& wupClientStatus,
    const Vek::PtrConst<Hardware::Phy::StatusPtrDir>& phyStatusDir,
    const Vek::Ptr<Errdisable::CauseStatus>& reloadDownErrdisableCauseStatus);

}  // namespace Orvo
