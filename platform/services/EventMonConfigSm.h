#pragma once

#include <memory>

#include "model/EventMon.h"
#include "nimbit/RingFile.h"
#include "vek/Machine.h"

namespace EventMon {

// The ring of a table's file that holds its records.
inline constexpr int recordLevel = 9;

// How many multiples of the threshold a count reaches on its way from `count` up by `records`: each advances
// the forever log's cleanup epoch. None without a threshold.
uint32_t cleanupEpochSteps(uint32_t count, uint32_t records, uint32_t threshold);

struct NmbHandle : Vek::PtrInterface {
  std::unique_ptr<Nimbit::RingFile> file;  // Null if it could not be opened.
};

// The base of the machine of one event-monitor table. It opens the table's file, "eventMon-<name>.nmb",
// before the table is first enabled, and keeps it from then on. The table's count is never behind the
// numbers of the records in the files before.
class EventMonConfigSm : public Vek::Machine {
  VEK_INPUT(const Config, eventMonConfig);
  VEK_INPUT(const TableConfig, tableConfig);
  VEK_STATE(Vek::Ptr<NmbHandle>, nmbHandle);

  const Vek::Name& name() const { return name_; }
  const Vek::Ptr<TableStatus>& eventMonStatus() const { return eventMonStatus_; }

 protected:
  EventMonConfigSm(Vek::Name tableName, const Vek::PtrConst<Config>& eventMonConfig,
                   Vek::Ptr<TableStatus> eventMonStatus);

  // For the end of the subclass's constructor.
  void handleInitialized() { handleTable(); }
  bool isTableEnabled() const { return tableConfig() && tableConfig()->enabled(); }
  // The table has been enabled, disabled, added or removed.
  virtual void doOnTableEnabled() = 0;

 private:
  void handleTable();
  void openFile();
  void countPastRecordsOf(const std::string& path);

  Vek::Name name_;
  Vek::Ptr<TableStatus> eventMonStatus_;
};

}  // namespace EventMon
