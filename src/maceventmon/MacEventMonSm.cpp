#include "maceventmon/MacEventMonSm.h"

#include "vek/Trace.h"

VEK_TRACE_FACILITY("MacEventMonSm");

namespace MacEventMon {
namespace {

// What the event monitor knows this table's records by.
constexpr std::string_view recordSource = "MacEventMonSm";
constexpr int recordLine = 100;
constexpr std::string_view recordText = "0";

}  // namespace

class MacEventMonSm::VekFdbStatus : public Vek::Machine {
  VEK_INPUT(const Bridging::FdbStatus, fdbStatus);

  VekFdbStatus(const Vek::PtrConst<Bridging::FdbStatus>& fdbStatus, MacEventMonSm* macEventMonSm)
      : macEventMonSm_(macEventMonSm) {
    fdbStatus_.watch(fdbStatus).on(Bridging::FdbStatus::onLearnedHost,
                                   [this](Lanx::EthAddr mac) { handleLearnedHost(mac); });
  }

  void handleLearnedHost() {
    for (const auto& [mac, host] : fdbStatus()->learnedHost()) handleLearnedHost(mac);
  }

 private:
  void onAdded() override { handleLearnedHost(); }

  void handleLearnedHost(Lanx::EthAddr mac) {
    if (macEventMonSm_->initialized()) macEventMonSm_->record(*fdbStatus(), mac);
  }

  MacEventMonSm* macEventMonSm_;
};

Vek::Ptr<MacEventMonSm> macEventMonSmFactory(const Vek::Ptr<EventMon::NmbHandle>& nmbHandle,
                                             const Vek::PtrConst<Bridging::Status>& bridgingStatus,
                                             const Vek::PtrConst<EventMon::TableConfig>& tableConfig,
                                             const Vek::PtrConst<EventMon::Config>& eventMonConfig,
                                             const Vek::Ptr<EventMon::TableStatus>& eventMonStatus) {
  return Vek::make<MacEventMonSm>(nmbHandle, bridgingStatus, tableConfig, eventMonConfig, eventMonStatus);
}

MacEventMonSm::MacEventMonSm(Vek::Ptr<EventMon::NmbHandle> nmbHandle,
                             const Vek::PtrConst<Bridging::Status>& bridgingStatus,
                             const Vek::PtrConst<EventMon::TableConfig>& tableConfig,
                             const Vek::PtrConst<EventMon::Config>& eventMonConfig,
                             Vek::Ptr<EventMon::TableStatus> eventMonStatus)
    : nmbHandle_(std::move(nmbHandle)), eventMonStatus_(std::move(eventMonStatus)) {
  bridgingStatus_.watch(bridgingStatus)
      .on(Bridging::Status::onFdbStatus,
          [this](Bridging::Fid fid) {
            handleFdbStatus(fid);
            fdbStatus_.follow(fid, bridgingStatus_->fdbStatus(fid), this);
          })
      .onReplaced([this] { doSyncFdbStatus(); });
  tableConfig_.watch(tableConfig);
  eventMonConfig_.watch(eventMonConfig);
  handleInitialized();
}

void MacEventMonSm::handleInitialized() {
  doSyncFdbStatus();
  initializedIs(true);
}

void MacEventMonSm::doSyncFdbStatus() {
  if (bridgingStatus()) fdbStatus_.followAll(bridgingStatus()->fdbStatus(), this);
}

void MacEventMonSm::handleFdbStatus(Bridging::Fid fid) {
  if (const auto watched = fdbStatus(fid)) watched->handleLearnedHost();
}

void MacEventMonSm::record(const Bridging::FdbStatus& fdb, Lanx::EthAddr mac) {
  const uint32_t sequence = nextSequence();
  if (!nmbHandle()) {
    FAST_TRACE(0, "EventMon nimbit handle NULL cannot trace mac events");
    return;
  }
  const Bridging::LearnedHost* host = fdb.learnedHost().find(mac);
  const Vek::TraceValue intf = host ? Vek::TraceValue(host->intf) : "";
  const std::string_view entryType = host ? nameOf(host->entryType) : "";
  const std::string_view change = host ? "added" : "removed";
  FAST_TRACE(9, fdb.fid(), mac, intf, entryType, change, sequence);
  write({fdb.fid(), mac, intf, entryType, change, sequence});
}

uint32_t MacEventMonSm::nextSequence() {
  const uint32_t sequence = eventMonStatus()->count();
  eventMonStatus()->countInc(1);
  FAST_TRACE(8, "tracing mac events");

  const uint32_t threshold = tableConfig()->foreverLogsCleanupThreshold();
  if (eventMonConfig()->foreverLogEnabled() && EventMon::cleanupEpochSteps(sequence, 1, threshold) != 0) {
    FAST_TRACE(8, "setting mac forever logs cleanup epoch");
    eventMonStatus()->foreverLogsCleanupEpochInc(1);
  }
  return sequence;
}

void MacEventMonSm::write(std::initializer_list<Vek::TraceValue> fields) {
  Nimbit::RingFile* file = nmbHandle()->file.get();
  if (!file) return;
  if (!messageId_) messageId_ = file->eventMessageId(recordSource, recordLine, recordText, fields.size());
  file->write(EventMon::recordLevel, *messageId_, fields);
}

}  // namespace MacEventMon
