/*
 * Copies a port's selected settings into its staged entry, driven by two tables. The attribute
 * table serves the full copy at creation and hooks up settings that follow each change
 * immediately. The operation table covers the deferred switchport settings: a change sets a bit in
 * pendingOps_ and reports to the parent, whose backlog later calls performPendingOperations(). A
 * bit records only that a setting changed, so the value applied is the one selected at that later
 * moment.
 */
#include "deferral/SwitchIntfConfigEntrySm.h"

#include <algorithm>

#include "bridging/BridgingConfigSm.h"
#include "bridging/SwitchIntfSm.h"
#include "deferral/SwitchIntfConfigCodef.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("SwitchIntfCodef", "SwitchIntfConfigCodef");

namespace Orvo {

using Sm = SwitchIntfConfigEntrySm;

// One row of the full copy. Rows without a follow function rely on an operation to carry their
// later changes.
struct Sm::Attribute {
  void (*copy)(Sm&);
  void (*follow)(Sm&) = nullptr;  // Adds the hook that copies each change. An operation has none.
};

// One deferred setting: its pending bit, the texts for traces, the hook that reports a change, and
// how to compare and copy it.
struct Sm::Operation {
  SwitchportBitMap::Bits bit;
  const char* text;
  const char* handler;
  Vek::Hook<Config> hook;
  // Compares the selected value with the staged one, so that a change which was undone in time
  // counts as none.
  bool (*differs)(const Sm&);
  void (*copy)(Sm&);
};

// clang-format off
#define COPY(name) [](Sm& sm) { sm.configOut_->name##Is(sm.configIn_->name()); }

// Takes part in the full copy only. A setting listed this way needs a row in the operation table
// too, or changes after creation would never reach the staged entry.
#define DEFERRED(name) {COPY(name)}

// Copies inside the hook, without the backlog, so such a change can arrive ahead of deferred ones
// made earlier.
#define AT_ONCE(name, Name)                                                       \
  {COPY(name),                                                                    \
   [](Sm& sm) {                                                                   \
     sm.configIn_.on(Config::on##Name, [&sm] {                                    \
       sm.traceHandler("handle" #Name);                                           \
       sm.configOut_->name##Is(sm.configIn_->name());                             \
     });                                                                          \
   }}

// The full copy empties the staged collection first, because a reused entry may hold keys from an
// earlier source. After that each change moves a single key: a key still found in the selection is
// written, one no longer found is deleted.
#define BY_KEY(name, Name)                                                        \
  {[](Sm& sm) {                                                                   \
     sm.configOut_->name##DelAll();                                               \
     for (const auto& [key, value] : sm.configIn_->name()) {                      \
       sm.configOut_->name##Is(key, value);                                       \
     }                                                                            \
   },                                                                             \
   [](Sm& sm) {                                                                   \
     sm.configIn_.on(Config::on##Name, [&sm](const auto& key) {                   \
       sm.traceHandler("handle" #Name);                                           \
       const auto* value = sm.configIn_->name().find(key);                        \
       value ? sm.configOut_->name##Is(key, *value) : sm.configOut_->name##Del(key); \
     });                                                                          \
   }}

// Builds a row from the setting's two spellings: switchportMode and SwitchportMode give the hook
// onSwitchportMode, the trace name handleSwitchportMode, and a comparison and copy of
// switchportMode().
#define OPERATION(bit, name, Name, text)                                          \
  {SwitchportBitMap::bit, text, "handle" #Name, Config::on##Name,                 \
   [](const Sm& sm) { return sm.configOut_->name() != sm.configIn_->name(); }, COPY(name)}
// clang-format on

// In the order of the full copy.
const Sm::Attribute Sm::attributes[] = {
    DEFERRED(switchportMode),
    DEFERRED(enabled),
    DEFERRED(accessVlan),
    DEFERRED(trunkNativeVlan),
    DEFERRED(trunkAllowedVlans),
    DEFERRED(asymVlans),
    AT_ONCE(trunkPrivateVlanMapping, TrunkPrivateVlanMapping),
    DEFERRED(tapNativeVlan),
    DEFERRED(tapAllowedVlans),
    DEFERRED(toolAllowedVlans),
    AT_ONCE(toolIdentityTagging, ToolIdentityTagging),
    AT_ONCE(tapIdentificationVlan, TapIdentificationVlan),
    AT_ONCE(tapMplsPop, TapMplsPop),
    AT_ONCE(tapTruncationSize, TapTruncationSize),
    AT_ONCE(toolTruncationSize, ToolTruncationSize),
    AT_ONCE(toolDot1qRemoveVlans, ToolDot1qRemoveVlans),
    BY_KEY(tapGroup, TapGroup),
    BY_KEY(tapRawIntf, TapRawIntf),
    BY_KEY(toolGroup, ToolGroup),
    BY_KEY(trunkGroup, TrunkGroup),
    AT_ONCE(defaultPrivateVlanMapping, DefaultPrivateVlanMapping),
    AT_ONCE(blockUnknownUnicast, BlockUnknownUnicast),
    AT_ONCE(blockUnknownMulticast, BlockUnknownMulticast),
    AT_ONCE(macLearningEnabled, MacLearningEnabled),
    AT_ONCE(floodingEnabled, FloodingEnabled),
    BY_KEY(privateVlanMapping, PrivateVlanMapping),
    AT_ONCE(egressNativeVlanXlate, EgressNativeVlanXlate),
    AT_ONCE(ingressNativeVlanXlate, IngressNativeVlanXlate),
    BY_KEY(egressVlanXlate, EgressVlanXlate),
    BY_KEY(ingressVlanXlate, IngressVlanXlate),
    {[](Sm& sm) { sm.handleVlanTpid(); },
     [](Sm& sm) { sm.configIn_.on(Config::onVlanTpid, [&sm] { sm.handleVlanTpid(); }); }},
};

// In the order of application: the mode comes last, so that a port enters it with its new VLANs in place.
const Sm::Operation Sm::operations[] = {
    OPERATION(switchportEnabled_, enabled, Enabled, "switchport"),
    OPERATION(switchportTrunkAllowedVlans_, trunkAllowedVlans, TrunkAllowedVlans,
              "switchportTrunkAllowedVlan"),
    OPERATION(switchportAsymVlans_, asymVlans, AsymVlans, "switchportAsymVlans"),
    OPERATION(switchportAccessVlan_, accessVlan, AccessVlan, "switchportAccessVlan"),
    OPERATION(switchportTrunkNativeVlan_, trunkNativeVlan, TrunkNativeVlan, "switchportTrunkVlan"),
    OPERATION(switchportTapNativeVlan_, tapNativeVlan, TapNativeVlan, "switchportTapNativeVlan"),
    OPERATION(switchportTapAllowedVlans_, tapAllowedVlans, TapAllowedVlans, "switchportTapAllowedVlan"),
    OPERATION(switchportToolAllowedVlans_, toolAllowedVlans, ToolAllowedVlans, "switchportToolAllowedVlan"),
    OPERATION(switchportMode_, switchportMode, SwitchportMode, "switchportMode"),
};

Sm::SwitchIntfConfigEntrySm(const Vek::PtrConst<Config>& configIn, const Vek::Ptr<Config>& configOut,
                            SwitchIntfConfigCodef* parent)
    : configOut_(configOut), parent_(parent) {
  configIn_.watch(configIn);
  for (const Attribute& attribute : attributes) {
    if (attribute.follow) attribute.follow(*this);
  }
  for (const Operation& operation : operations) {
    // Capturing the row by reference is sound because the table is static and outlives this
    // machine.
    configIn_.on(operation.hook, [this, &operation] { handleDeferred(operation); });
  }
  handleInitialized();
}

void Sm::handleInitialized() {
  traceHandler(__func__);
  initializedIs(true);
  // Includes the deferred settings, so a new port starts out complete instead of waiting for the
  // backlog.
  for (const Attribute& attribute : attributes) attribute.copy(*this);
  // The port's machine is started only now, so that it first looks at a fully copied entry.
  parent_->configOut()->switchIntfSm(intfId())->handleInitialized();
}

void Sm::handleVlanTpid() {
  const Bridging::VlanTpidOrNone vlanTpid = configIn_->vlanTpid();
  TRACE(8, "SwitchIntfConfigEntrySm( ", intfId(), " )::handleVlanTpid", "vlanTpid = ", Vek::Hex{vlanTpid});
  configOut_->vlanTpidIs(vlanTpid);
}

// The bit is set even if the value matches the staged one; handleSwitchIntfConfig() sorts that out
// next.
void Sm::handleDeferred(const Operation& operation) {
  traceHandler(operation.handler);
  pendingOps_.bitIs(operation.bit, true);
  handleSwitchIntfConfig();
}

void Sm::handleSwitchIntfConfig() {
  traceHandler(__func__);
  // Only pending operations are compared. If the access VLAN goes from 10 to 20 and back to 10
  // before its turn, its bit is set but nothing differs, so the port leaves the backlog and the
  // bits are cleared. If another pending setting still differs, all bits stay, and the access VLAN
  // is merely copied again with the same value.
  const bool isEqual = std::ranges::none_of(operations, [this](const Operation& operation) {
    return pendingOps_.bit(operation.bit) && operation.differs(*this);
  });
  parent_->updateBacklog(intfId(), isEqual);
  if (isEqual) clearAllPendingOps();
}

// Applies the first pending operation in table order and returns true once none is left. With the
// access VLAN, the tool list and the mode pending, the first call copies the access VLAN and
// returns false; the second copies the tool list, goes on to the mode, and returns true.
bool Sm::performPendingOperations() {
  traceHandler(__func__);
  for (const Operation& operation : operations) {
    if (!pendingOps_.bit(operation.bit)) continue;
    TRACE(8, "backlog processing ", intfId(), " Operation ", operation.text);
    operation.copy(*this);
    pendingOps_.bitIs(operation.bit, false);
    if (operation.bit == SwitchportBitMap::switchportMode_) {
      // The mode is the last row, reached only when no earlier one is pending, so clearing its bit
      // must leave none. A row added after it would break this.
      VEK_ASSERT_TEXT(!pendingOps_, "! pendingOps_.hash()");
    }
    // A tool list shares its step with the mode.
    if (operation.bit != SwitchportBitMap::switchportToolAllowedVlans_) break;
  }
  return !pendingOps_;
}

void Sm::traceHandler(const char* handler) const {
  TRACE(8, "SwitchIntfConfigEntrySm( ", intfId(), " )::", handler);
}

}  // namespace Orvo
