#include "services/EventMonConfigSm.h"

#include <charconv>
#include <limits>
#include <optional>

#include "nimbit/Reader.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("EventMonConfigSm");

namespace EventMon {
namespace {

constexpr uint32_t tableKiB = 512;

// A record of a table ends with its number: the table's count before it.
std::optional<uint32_t> numberOf(const Nimbit::Record& record) {
  const std::string_view text = record.text;
  const std::string_view field = text.substr(text.rfind('\t') + 1);
  uint32_t number = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return number;
}

// None for a file without records, or one that cannot be read.
std::optional<uint32_t> newestNumberIn(const std::string& path) {
  try {
    const std::vector<Nimbit::Record> records = Nimbit::Reader(path).records();
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
      if (const auto number = numberOf(*record)) return number;
    }
  } catch (const Nimbit::ReadError&) {
    // Whatever stands there holds no records.
  }
  return std::nullopt;
}

}  // namespace

uint32_t cleanupEpochSteps(uint32_t count, uint32_t records, uint32_t threshold) {
  if (threshold == 0) return 0;
  const uint32_t toFirst = threshold - count % threshold;
  return records < toFirst ? 0 : 1 + (records - toFirst) / threshold;
}

EventMonConfigSm::EventMonConfigSm(Vek::Name tableName, const Vek::PtrConst<Config>& eventMonConfig,
                                   Vek::Ptr<TableStatus> eventMonStatus)
    : name_(std::move(tableName)), eventMonStatus_(std::move(eventMonStatus)) {
  eventMonConfig_.watch(eventMonConfig).on(Config::onTable, [this](const Vek::Name& table) {
    if (table == name_) handleTable();
  });
  tableConfig_.on(TableConfig::onEnabled, [this] { handleTable(); });
}

void EventMonConfigSm::handleTable() {
  tableConfig_.watch(eventMonConfig()->table(name_));
  if (isTableEnabled()) openFile();
  doOnTableEnabled();
}

void EventMonConfigSm::openFile() {
  if (!nmbHandle()) nmbHandleIs(Vek::make<NmbHandle>());
  if (nmbHandle()->file) return;
  const std::string fileName = "eventMon-" + name_ + ".nmb";
  countPastRecordsOf(Nimbit::RingFile::pathOf(fileName));
  Nimbit::RingSizes sizes{};
  sizes[recordLevel] = tableKiB;
  nmbHandle()->file = Nimbit::RingFile::open(fileName, sizes);
}

// A record is in the file as soon as it is written, but its count reaches the saved state only later, so
// after a kill the state may be older than the records. They are their own log of numbers, then. The file
// before counts too: a start that was stopped before it saved may have left an empty file in front of it.
void EventMonConfigSm::countPastRecordsOf(const std::string& path) {
  std::optional<uint32_t> newest = newestNumberIn(path);
  if (!newest) newest = newestNumberIn(Nimbit::RingFile::earlierPathOf(path));
  if (!newest) return;
  const uint32_t next = *newest + 1;
  // The count may wrap around: it is behind when the records are less than half the range ahead of it.
  const uint32_t ahead = next - eventMonStatus_->count();
  if (ahead == 0 || ahead > std::numeric_limits<int32_t>::max()) return;
  FAST_TRACE(0, "The ", name_, " table counts on from ", next, ", after its newest record");
  // As the records did.
  if (eventMonConfig()->foreverLogEnabled()) {
    const uint32_t threshold = tableConfig()->foreverLogsCleanupThreshold();
    eventMonStatus_->foreverLogsCleanupEpochInc(
        cleanupEpochSteps(eventMonStatus_->count(), ahead, threshold));
  }
  eventMonStatus_->countIs(next);
}

}  // namespace EventMon
