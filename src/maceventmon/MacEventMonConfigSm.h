#pragma once

#include "model/BridgingStatus.h"
#include "services/EventMonConfigSm.h"

namespace MacEventMon {

class MacEventMonSm;

// Has a recording machine for exactly as long as the event monitor's table is enabled.
class MacEventMonConfigSm : public EventMon::EventMonConfigSm {
  VEK_CHILD(MacEventMonSm, macEventMonSm);
  VEK_INPUT(const Bridging::Status, bridgingStatus);

  MacEventMonConfigSm(Vek::String8 tableName, const Vek::PtrConst<EventMon::Config>& eventMonConfig,
                      Vek::Ptr<EventMon::TableStatus> eventMonStatus,
                      const Vek::PtrConst<Bridging::Status>& bridgingStatus);

 private:
  void doOnTableEnabled() override;
  const Vek::Name& traceKey() const { return name(); }
};

}  // namespace MacEventMon
