#pragma once

#include "vek/Attributes.h"

namespace EventMon {

class TableConfig : public Vek::Entry<Vek::Name> {
  VEK_ENTITY(EventMon::TableConfig, Entry);
  VEK_ATTRIBUTE(bool, enabled, Enabled);
  VEK_ATTRIBUTE(uint32_t, foreverLogsCleanupThreshold, ForeverLogsCleanupThreshold);
};

class Config : public Vek::Entity {
  VEK_ENTITY(EventMon::Config, Entity);
  VEK_ATTRIBUTE(bool, foreverLogEnabled, ForeverLogEnabled);
  VEK_ENTITIES(Vek::Name, TableConfig, table, Table);
};

class TableStatus : public Vek::Entity {
  VEK_ENTITY(EventMon::TableStatus, Entity);
  VEK_ATTRIBUTE(uint32_t, count, Count);
  VEK_ATTRIBUTE(uint32_t, foreverLogsCleanupEpoch, ForeverLogsCleanupEpoch);

  void countInc(uint32_t step) { countIs(count() + step); }
  void foreverLogsCleanupEpochInc(uint32_t step) {
    foreverLogsCleanupEpochIs(foreverLogsCleanupEpoch() + step);
  }
};

}  // namespace EventMon
