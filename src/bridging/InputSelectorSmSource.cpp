// What the selector does when one source changes.

#include "bridging/BridgingConfigSm.h"
#include "bridging/InputFdbConfigSm.h"
#include "bridging/InputSelectorSm.h"
#include "bridging/Sources.h"
#include "vek/Trace.h"

// Reacts to the changes of one configuration source. The constructor subscribes and then replays
// the present state, so a source that arrives already filled is treated like one that changes
// later. Priorities and ports are passed to the selector that owns this object, which makes the
// choice. FDB entries are handled here: each VLAN has one merged output entry, kept for as long as
// some source in the input directory has that VLAN.
VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::VlanId;
using VekConfig = InputSelectorSm::VekConfig;

VekConfig::VekConfig(const Vek::PtrConst<Source>& source, InputSelectorSm* inputSelectorSm)
    : owner_(inputSelectorSm) {
  source_.watch(source)
      .on(Source::onVlanConfigPriority, [this] { handleVlanConfigPriority(); })
      .on(Source::onSwitchIntfConfigPriority, [this] { handleSwitchIntfPriority(); })
      .on(Source::onSwitchIntfConfig, [this](Lanx::IntfId port) { handleSwitchIntfConfig(port); })
      .on(Source::onSourceDetail, [this] { handleSourceDetail(); })
      .on(Source::onFdbConfig, [this](VlanId vlanId) { handleFdbConfig(vlanId); });
  handleSwitchIntfPriority();
  handleVlanConfigPriority();
  handleSwitchIntfConfig();
  handleFdbConfig();
}

void VekConfig::handleVlanConfigPriority() {
  TRACE(8, __PRETTY_FUNCTION__);
  owner_->doFindBestVlanConfig();
}

void VekConfig::handleSwitchIntfPriority() {
  TRACE(8, __PRETTY_FUNCTION__);
  owner_->handleSwitchIntfPriority(*source());
}

// The ports that a source arrives with are selected with its priority.
void VekConfig::handleSwitchIntfConfig() { TRACE(8, __PRETTY_FUNCTION__); }

void VekConfig::handleSwitchIntfConfig(Lanx::IntfId port) {
  TRACE(8, "InputSelectorSm::VekConfig::handleSwitchIntfConfig(", port, ")");
  owner_->handleSwitchIntfConfig(port);
}

// The output carries the detail of the VLAN source, which may change while that source stays selected.
void VekConfig::handleSourceDetail() {
  TRACE(8, __PRETTY_FUNCTION__);
  // Without this test, a source that is not selected would overwrite the detail of the one that
  // is.
  if (owner_->bridgingConfigSm_->configIn() != source()) return;
  owner_->bridgingConfig()->vlanConfigSourceDetailIs(source_->sourceDetail());
}

void VekConfig::handleFdbConfig() {
  TRACE(8, __PRETTY_FUNCTION__);
  for (const auto& [vlanId, in] : source_->fdbConfig()) handleFdbConfig(vlanId);
}

void VekConfig::handleFdbConfig(VlanId vlanId) {
  TRACE(8, __PRETTY_FUNCTION__);
  if (const auto in = source_->fdbConfig(vlanId)) {
    // The merged entry is obtained first, because the child machine is given it as an argument.
    const auto merged = owner_->fdbConfigDir()->fdbConfigIs(vlanId);
    inputFdbConfigSmIs(vlanId, in, vlanId, owner_->inputDir(), source(), merged);
    return;
  }
  // This source's child goes at once, but the merged entry is shared. With VLAN 10 in two sources,
  // the first removal leaves the entry in place and the second deletes it.
  inputFdbConfigSmDel(vlanId);
  bool isHeld = false;
  forEachSource(*owner_->inputDir(),
                [&](const Source& other) { isHeld |= other.fdbConfig().contains(vlanId); });
  if (!isHeld) owner_->fdbConfigDir()->fdbConfigDel(vlanId);
}

}  // namespace Orvo
