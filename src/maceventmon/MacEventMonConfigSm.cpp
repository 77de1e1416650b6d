#include "maceventmon/MacEventMonConfigSm.h"

#include "maceventmon/MacEventMonSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("MacEventMonSm");

namespace MacEventMon {

MacEventMonConfigSm::MacEventMonConfigSm(Vek::String8 tableName,
                                         const Vek::PtrConst<EventMon::Config>& eventMonConfig,
                                         Vek::Ptr<EventMon::TableStatus> eventMonStatus,
                                         const Vek::PtrConst<Bridging::Status>& bridgingStatus)
    : EventMonConfigSm(std::move(tableName), eventMonConfig, std::move(eventMonStatus)) {
  bridgingStatus_.watch(bridgingStatus);
  handleInitialized();
}

void MacEventMonConfigSm::doOnTableEnabled() {
  if (!isTableEnabled()) {
    FAST_TRACE(8, "deleting maceventmon constrainer");
    macEventMonSmDel();
  } else if (!macEventMonSm()) {
    FAST_TRACE(8, "enabling maceventmon constrainer");
    macEventMonSmIs(nmbHandle(), bridgingStatus(), tableConfig(), eventMonConfig(), eventMonStatus());
  }
}

}  // namespace MacEventMon
