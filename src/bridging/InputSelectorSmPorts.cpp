// Which source configures each port.

#include <set>

#include "bridging/InputSelectorSm.h"
#include "bridging/Sources.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

void InputSelectorSm::handleSwitchIntfPriority(const Source& source) {
  TRACE(8, "InputSelectorSm:::handleSwitchIntfPriority(", source.name(), " ", config().size(), ")");
  if (!source.switchIntfConfig().empty()) doFindBestSwitchIntfConfigs();
}

void InputSelectorSm::doFindBestSwitchIntfConfigs() {
  TRACE(8, __PRETTY_FUNCTION__);
  std::set<Lanx::IntfId> handled;
  const auto handleEach = [&](const auto& ports) {
    for (const auto& [port, entry] : ports) {
      if (handled.insert(port).second) handleSwitchIntfConfig(port);
    }
  };
  forEachSource(*inputDir(), [&](const Source& source) { handleEach(source.switchIntfConfig()); });
  // What remains lost its last source unseen: the source vanished, or the agent was down.
  handleEach(allSwitchIntfConfigDir_->switchIntfConfig());
}

void InputSelectorSm::handleSwitchIntfConfig(Lanx::IntfId port) {
  TRACE(8, "InputSelectorSm::handleSwitchIntfConfig(", port, ")");
  // The agent keeps the CPU's membership itself, whatever a source says of it. An entry that an older state
  // file holds goes.
  if (port == Lanx::IntfId::cpu()) {
    TRACE(2, "InputSelectorSm ignores the switch interface configuration of ", port);
    allSwitchIntfConfigDir_->switchIntfConfigDel(port);
    return;
  }
  const Source* best = nullptr;
  uint32_t bestPriority = 0;
  forEachSource(*inputDir(), [&](const Source& source) {
    const uint32_t priority = source.switchIntfConfigPriority();
    const auto entry = source.switchIntfConfig(port);
    TRACE(8, "InputSelectorSm considering ", source.name(), " ", Vek::argumentText(entry), " priority ",
          priority);
    if (!entry || priority <= bestPriority) return;
    best = &source;
    bestPriority = priority;
  });

  if (best) {
    TRACE(8, "InputSelectorSm::handleSwitchIntfConfig best = ", best->name(), "/", port, " priority ",
          bestPriority);
    TRACE(8, "Creating allSwitchIntfConfigDir switchIntfConfig(", port, ")");
    allSwitchIntfConfigDir_->switchIntfConfigIs(best->switchIntfConfig(port));
  } else {
    TRACE(8, "InputSelectorSm::handleSwitchIntfConfig best = /<none> priority 0");
    TRACE(8, "Deleting allSwitchIntfConfigDir switchIntfConfig(", port, ")");
    allSwitchIntfConfigDir_->switchIntfConfigDel(port);
  }
}

}  // namespace Orvo
