/*
 * Computes the operational status of VLAN interfaces from their configuration, the private-VLAN
 * state and the ports of their VLAN. Three small child machines and the subscriptions of the
 * parent watch for changes, and their handling leads to doSetOperStatus(), which works the status
 * out afresh instead of applying a difference. While the constructor is still creating children,
 * the initialized flag makes that method return early; handleInitialized() then sets the flag and
 * goes over all entries. decideOperStatus() only decides, and doSetOperStatus() does the writing.
 */
#include "vlanintf/VlanOperStatusSm.h"

#include "bridging/CpuPort.h"
#include "vek/Reflection.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("VlanOperStatus");
VEK_REGISTER(VlanOperStatus::Root);

namespace VlanOperStatus {

using Bridging::VlanId;
using Interface::IntfOperStatus;
using Interface::VlanIntfConfig;
using Interface::VlanIntfStatus;
using Lanx::IntfId;

// Belongs to one status entry and recomputes when the entry's reference to its configuration
// changes. Without a configuration the decision is unknown, so an interface would stay there if
// nobody noticed the reference being set.
class VlanOperStatusSm::VekVlanIntfStatus : public Vek::Machine {
  VEK_INPUT(const VlanIntfStatus, status);

  VekVlanIntfStatus(const Vek::PtrConst<VlanIntfStatus>& status, VlanOperStatusSm* sm) : sm_(sm) {
    status_.watch(status).on(VlanIntfStatus::onIntfConfig, [this] { handleConfig(); });
  }

 private:
  // Gives a new entry its first status, since no later change is certain to come.
  void onAdded() override { handleConfig(); }

  void handleConfig() {
    TRACE(8);
    sm_->doSetOperStatus(status()->intfId());
  }

  VlanOperStatusSm* sm_;
};

// Belongs to one VLAN's status. Which port changed is ignored, because vlanForwardable() looks at
// the whole set of ports again.
class VlanOperStatusSm::VekVlanStatus : public Vek::Machine {
  VEK_INPUT(const Bridging::VlanStatus, status);

  VekVlanStatus(const Vek::PtrConst<Bridging::VlanStatus>& status, VlanOperStatusSm* sm) : sm_(sm) {
    status_.watch(status).on(Bridging::VlanStatus::onVlanPortStatus,
                             [this](IntfId) { handleVlanPortStatus(); });
  }

 private:
  void onAdded() override { handleVlanPortStatus(); }

  void handleVlanPortStatus() {
    TRACE(8);
    // A VLAN need not have an interface; in that case doSetOperStatus() finds no status entry and
    // returns.
    sm_->doSetOperStatus(Lanx::VlanIntfId::intfId(status()->vlanId()));
  }

  VlanOperStatusSm* sm_;
};

// Belongs to one interface's effective configuration and watches the enabled state and the
// auto-state, the configuration values that the decision rests on.
class VlanOperStatusSm::VekVlanIntfConfig : public Vek::Machine {
  VEK_INPUT(const VlanIntfConfig, config);

  VekVlanIntfConfig(const Vek::PtrConst<VlanIntfConfig>& config, VlanOperStatusSm* sm) : sm_(sm) {
    config_.watch(config)
        .on(VlanIntfConfig::onEnabledStateLocal, [this] { handleEnabledOrAutoState(); })
        .on(VlanIntfConfig::onAutoState, [this] { handleEnabledOrAutoState(); });
  }

 private:
  void onAdded() override { handleEnabledOrAutoState(); }

  void handleEnabledOrAutoState() {
    TRACE(8);
    sm_->doSetOperStatus(config()->intfId());
  }

  VlanOperStatusSm* sm_;
};

VlanOperStatusSm::VlanOperStatusSm(
    const Vek::Ptr<Interface::VlanIntfStatusDir>& vlanIntfStatusDir,
    const Vek::PtrConst<Bridging::VlanStatusDir>& vlanStatusDir,
    const Vek::PtrConst<Interface::VlanIntfConfigDir>& vlanIntfConfigDir,
    const Vek::Ptr<Vek::Dir>& dynVlanIntfDir, const Vek::PtrConst<Orvo::DynVlanIntfList>& dynVlanIntfList,
    const Vek::PtrConst<PrivateVlanLib::LibState>& privateVlanLibState,
    const Vek::PtrConst<Interface::AllVlanIntfAutoState>& allVlanIntfAutoState) {
  // One reaction serves both sources, because the handler looks up the effective configuration
  // itself and need not know which source changed.
  const auto onIntfConfig = [this](IntfId intfId) { handleVlanIntfConfig(intfId); };
  vlanIntfStatusDir_.watch(vlanIntfStatusDir)
      .on(Interface::VlanIntfStatusDir::onIntfStatus, [this](IntfId intfId) {
        vlanIntfStatus_.follow(intfId, vlanIntfStatusDir_->intfStatus(intfId), this);
      });
  vlanStatusDir_.watch(vlanStatusDir).on(Bridging::VlanStatusDir::onVlanStatus, [this](VlanId vlanId) {
    handleVlanStatus(vlanId);
  });
  vlanIntfConfigDir_.watch(vlanIntfConfigDir).on(Interface::VlanIntfConfigDir::onIntfConfig, onIntfConfig);
  dynVlanIntfDir_.watch(dynVlanIntfDir);
  dynVlanIntfList_.watch(dynVlanIntfList).on(Orvo::DynVlanIntfList::onIntfConfig, onIntfConfig);
  privateVlanLibState_.watch(privateVlanLibState)
      .on(PrivateVlanLib::LibState::onSecondaryVlan, [this](VlanId vlanId) { handleSecondaryVlan(vlanId); });
  allVlanIntfAutoState_.watch(allVlanIntfAutoState).on(Interface::AllVlanIntfAutoState::onAutoState, [this] {
    doSyncOperStatus();
  });

  vlanIntfStatus_.followAll(vlanIntfStatusDir->intfStatus(), this);
  // The VLAN status directory may be null. decideOperStatus() allows for that too and gives
  // lowerLayerDown to an enabled interface that is no secondary, even if auto-state is off.
  if (vlanStatusDir) vlanStatus_.followAll(vlanStatusDir->vlanStatus(), this);
  handleInitialized();
}

void VlanOperStatusSm::handleInitialized() {
  TRACE(8);
  VEK_ASSERT(dynVlanIntfList() && dynVlanIntfDir());
  // Set before the calls below: doSyncOperStatus() asserts it, and children added by
  // handleVlanIntfConfig() could not compute a status without it.
  initializedIs(true);
  handleVlanIntfConfig();
  TRACE(5, "handling VlanIntfStatus'es that already exist");
  // Makes up for the computations that were skipped while the constructor was adding children.
  doSyncOperStatus();
}

void VlanOperStatusSm::handleVlanIntfConfig() {
  TRACE(8);
  for (const auto& [intfId, config] : vlanIntfConfigDir()->intfConfig()) handleVlanIntfConfig(intfId);
  for (const auto& [intfId, config] : dynVlanIntfList()->intfConfig()) {
    // An interface found in both sources was already handled by the first loop.
    if (!vlanIntfConfigDir()->intfConfig(intfId)) handleVlanIntfConfig(intfId);
  }
}

void VlanOperStatusSm::handleVlanIntfConfig(IntfId intfId) {
  TRACE(8, intfId);
  vlanIntfConfig_.follow(intfId, Orvo::findVlanIntfConfig(*vlanIntfConfigDir(), *dynVlanIntfList(), intfId),
                         this);
}

// An existing entry is handed to a child, which computes the status when it is added. For a
// removed entry no child is added, so the status is computed here.
void VlanOperStatusSm::handleVlanStatus(VlanId vlanId) {
  TRACE(8);
  VEK_ASSERT(initialized());
  const auto status = vlanStatusDir()->vlanStatus(vlanId);
  if (!status) doSetOperStatus(Lanx::VlanIntfId::intfId(vlanId));
  vlanStatus_.follow(vlanId, status, this);
}

void VlanOperStatusSm::handleSecondaryVlan(VlanId vlanId) {
  TRACE(8);
  doSetOperStatus(Lanx::VlanIntfId::intfId(vlanId));
}

// The global auto-state switch enters into the decision for each interface, so a change of it
// means going over all entries.
void VlanOperStatusSm::doSyncOperStatus() {
  TRACE(8, "allVlanIntfAutoState: ", allVlanIntfAutoState()->autoState());
  VEK_ASSERT(initialized());
  for (const auto& [intfId, status] : vlanIntfStatusDir()->intfStatus()) doSetOperStatus(intfId);
}

void VlanOperStatusSm::doSetOperStatus(IntfId intfId) {
  TRACE(8);
  if (!initialized()) {
    TRACE(5, "skipping because not initialized yet");
    return;
  }
  const auto status = vlanIntfStatusDir()->intfStatus(intfId);
  if (!status) {
    TRACE(1, "there is no VlanIntfStatus for ", intfId);
    return;
  }
  // Kept as a plain number until it is checked, so that a VlanId is built only from 1 to 4094. For
  // 4095, say, the status is left as it was.
  const uint16_t vlanId = Lanx::VlanIntfId::vlanId(intfId);
  if (!VlanId::isValid(vlanId)) {
    TRACE(0, intfId, ": VlanId::value < 1 or > 4094 not allowed");
    return;
  }
  const IntfOperStatus operStatus = decideOperStatus(*status, VlanId(vlanId));
  TRACE(0, status->operStatusChange(), "vlanIntfStatus- operStatusChange()");
  status->doChangeOperStatus(operStatus);
  TRACE(0, status->operStatusChange(),
        "vlanIntfStatus- operStatusChange(), operStatus: ", status->operStatus());
}

// The first rule that matches wins, so a disabled interface is down whatever its ports are. Take
// an enabled interface on VLAN 10, no secondary, whose only port is Cpu: with auto-state on both
// in its configuration and globally it is lowerLayerDown, and with either switch off it is up.
IntfOperStatus VlanOperStatusSm::decideOperStatus(const VlanIntfStatus& status, VlanId vlanId) const {
  const auto config = Vek::dynamicCast<const VlanIntfConfig>(status.intfConfig());
  if (!config) {
    TRACE(1, status.intfId(), " has no configuration yet");
    return IntfOperStatus::unknown;
  }
  if (!config->enabled()) {
    TRACE(1, status.intfId(), " is not enabled");
    return IntfOperStatus::down;
  }
  if (privateVlanLibState()->secondaryVlan().contains(vlanId)) {
    TRACE(1, status.intfId(), " is secondary");
    return IntfOperStatus::down;
  }
  if (!vlanStatusDir()) {
    TRACE(0, "vlanStatusDir() is NULL");
    return IntfOperStatus::lowerLayerDown;
  }
  const bool forwardable = vlanForwardable(vlanId);
  TRACE(5, "intfId='", status.intfId(), "' vlanForwardable=", forwardable);
  const bool needsPorts = config->autoState() && allVlanIntfAutoState()->autoState();
  return needsPorts && !forwardable ? IntfOperStatus::lowerLayerDown : IntfOperStatus::up;
}

// The caller must have checked that vlanStatusDir() is not null.
bool VlanOperStatusSm::vlanForwardable(VlanId vlanId) const {
  const auto status = vlanStatusDir()->vlanStatus(vlanId);
  if (!status) {
    TRACE(5, "no VlanStatus for ", vlanId);
    return false;
  }
  const auto& ports = status->vlanPortStatus();
  // Some port other than Cpu is needed. With Cpu alone, 1 > 1 is false; with Cpu and Ethernet1, 2
  // > 1 is true; with Ethernet1 alone, 1 > 0 is true; with no ports, 0 > 0 is false.
  return ports.size() > (ports.contains(IntfId::cpu()) ? 1U : 0U);
}

Vek::String8 vlanIntfNameFromVlanId(VlanId vlanId) { return Lanx::VlanIntfId::intfId(vlanId).stringValue(); }

Vek::Ptr<Root> rootFactory(Vek::Name name) { return Vek::make<Root>(std::move(name)); }

}  // namespace VlanOperStatus
