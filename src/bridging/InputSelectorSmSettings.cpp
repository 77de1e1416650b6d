// The global settings, which come from the command line whatever the priorities.

#include "bridging/InputSelectorSm.h"
#include "vek/Trace.h"

// Copies the global settings from the CLI input to the output, one handler per setting.
// watchSettings() registers the handlers for single changes, and handleSettings() runs them all
// when the input object is replaced. Each handler reads the present value instead of being passed
// it, so running one again just writes the same result. The forwarding mode also depends on what
// the hardware supports, and is worked out again when either side changes.
VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::HwCapabilities;
using Bridging::SwitchForwardingMode;
using Bridging::Input::CliConfig;

namespace {

// Index of the supported mode that is used when the CLI names no mode, or names one the hardware
// lacks.
constexpr uint32_t defaultModeIndex = 0;

// Searches by value, because the table is keyed by index and the mode may sit at any of them.
bool supports(const HwCapabilities& hardware, SwitchForwardingMode mode) {
  for (const auto& [index, supported] : hardware.supportedForwardingMode()) {
    if (supported == mode) return true;
  }
  return false;
}

}  // namespace

void InputSelectorSm::watchSettings() {
  cliConfig_.on(CliConfig::onHostAgingTime, [this] { handleHostAgingTime(); })
      .on(CliConfig::onPausePassThrough, [this] { handlePausePassThrough(); })
      .on(CliConfig::onForwardingMode, [this] { handleForwardingMode(); })
      .on(CliConfig::onInternalVlanAllocationPolicy, [this] { handleInternalVlanAllocationPolicy(); })
      .on(CliConfig::onInternalVlanRange, [this] { handleInternalVlanRange(); })
      .onReplaced([this] { handleSettings(); });
  // The changed index is ignored: any entry can decide whether the configured mode is supported,
  // and the entry at defaultModeIndex is the fallback.
  bridgingHwCapabilities_.on(HwCapabilities::onSupportedForwardingMode,
                             [this](uint32_t) { handleForwardingMode(); });
}

void InputSelectorSm::handleSettings() {
  handleHostAgingTime();
  handlePausePassThrough();
  handleForwardingMode();
  handleInternalVlanAllocationPolicy();
  handleInternalVlanRange();
}

void InputSelectorSm::handleHostAgingTime() {
  TRACE(8, __PRETTY_FUNCTION__);
  bridgingConfig_->hostAgingTimeIs(cliConfig_->hostAgingTime());
}

void InputSelectorSm::handlePausePassThrough() {
  TRACE(8, __PRETTY_FUNCTION__);
  bridgingConfig_->pausePassThroughIs(cliConfig_->pausePassThrough());
}

void InputSelectorSm::handleForwardingMode() {
  TRACE(8, __PRETTY_FUNCTION__);
  const SwitchForwardingMode configured = cliConfig_->forwardingMode();
  FAST_TRACE(8, "InputSelectorSm::handleForwardingMode mode ", static_cast<uint32_t>(configured));
  // No configured mode goes straight to the fallback, without the message. A configured mode found
  // in the table is written and ends the method; one that is not found is traced and replaced by
  // the entry at index 0.
  if (configured != SwitchForwardingMode::none) {
    if (supports(*bridgingHwCapabilities(), configured)) return bridgingConfig_->forwardingModeIs(configured);
    FAST_TRACE(2, "Selected forwarding mode: ", configured, " is not in list of supported modes.");
  }
  bridgingConfig_->forwardingModeIs(bridgingHwCapabilities_->supportedForwardingMode(defaultModeIndex));
}

void InputSelectorSm::handleInternalVlanAllocationPolicy() {
  TRACE(8, __PRETTY_FUNCTION__);
  const auto policy = cliConfig_->internalVlanAllocationPolicy();
  FAST_TRACE(8, "InputSelectorSm::handleInternalVlanAllocationPolicy policy ", static_cast<uint32_t>(policy));
  bridgingConfig_->internalVlanAllocationPolicyIs(policy);
}

void InputSelectorSm::handleInternalVlanRange() {
  TRACE(8, __PRETTY_FUNCTION__);
  const auto range = cliConfig_->internalVlanRange();
  FAST_TRACE(8, "InputSelectorSm::handleInternalVlanRange range ", range.low, " - ", range.high);
  bridgingConfig_->internalVlanRangeIs(range);
}

}  // namespace Orvo
