#include "services/EventMonConfigSm.h"

namespace EventMon {
namespace {

constexpr uint32_t tableKiB = 512;

}  // namespace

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
  Nimbit::RingSizes sizes{};
  sizes[recordLevel] = tableKiB;
  nmbHandle()->file = Nimbit::RingFile::open("eventMon-" + name_ + ".nmb", sizes);
}

}  // namespace EventMon
