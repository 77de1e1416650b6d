#pragma once

#include <optional>

#include "model/BridgingStatus.h"
#include "services/EventMonConfigSm.h"
#include "vek/Machine.h"

namespace MacEventMon {

// Writes one numbered record for each change of a learned host, before the write that made the change
// returns. Hosts that were there before this machine are not recorded until they change.
class MacEventMonSm : public Vek::Machine {
  class VekFdbStatus;

  VEK_STATE(Vek::Ptr<EventMon::NmbHandle>, nmbHandle);
  VEK_INPUT(const Bridging::Status, bridgingStatus);
  VEK_CHILDREN(Bridging::Fid, VekFdbStatus, fdbStatus);
  VEK_INPUT(const EventMon::TableConfig, tableConfig);
  VEK_INPUT(const EventMon::Config, eventMonConfig);
  VEK_STATE(Vek::Ptr<EventMon::TableStatus>, eventMonStatus);
  VEK_STATE(bool, initialized);

  MacEventMonSm(Vek::Ptr<EventMon::NmbHandle> nmbHandle,
                const Vek::PtrConst<Bridging::Status>& bridgingStatus,
                const Vek::PtrConst<EventMon::TableConfig>& tableConfig,
                const Vek::PtrConst<EventMon::Config>& eventMonConfig,
                Vek::Ptr<EventMon::TableStatus> eventMonStatus);

 private:
  void handleInitialized();
  void handleFdbStatus(Bridging::Fid fid);
  void doSyncFdbStatus();

  void record(const Bridging::FdbStatus& fdb, Lanx::EthAddr mac);
  uint32_t nextSequence();
  void write(std::initializer_list<Vek::TraceValue> fields);

  std::optional<Nimbit::MessageId> messageId_;
};

Vek::Ptr<MacEventMonSm> macEventMonSmFactory(const Vek::Ptr<EventMon::NmbHandle>& nmbHandle,
                                             const Vek::PtrConst<Bridging::Status>& bridgingStatus,
                                             const Vek::PtrConst<EventMon::TableConfig>& tableConfig,
                                             const Vek::PtrConst<EventMon::Config>& eventMonConfig,
                                             const Vek::Ptr<EventMon::TableStatus>& eventMonStatus);

}  // namespace MacEventMon
