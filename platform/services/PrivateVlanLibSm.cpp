#include "services/PrivateVlanLibSm.h"

namespace PrivateVlanLib {

using Bridging::noVlan;
using Bridging::VlanConfig;
using Bridging::VlanId;
using Bridging::VlanTypeAndPrimaryVlan;

Vek::PtrConst<VlanConfig> namedPrimary(const Bridging::Config& config, const VlanConfig& vlan) {
  const Bridging::VlanIdOrNone primaryId = vlan.vlanTypeAndPrimaryVlan().primaryVlan;
  if (primaryId == noVlan) return nullptr;
  auto primary = config.vlanConfig(VlanId(primaryId));
  const bool isPlain =
      primary && !primary->internal() && primary->vlanTypeAndPrimaryVlan() == VlanTypeAndPrimaryVlan();
  return isPlain ? primary : nullptr;
}

// Queues one VLAN when it comes, goes or changes its type, and with it the VLANs that name it.
class LibSm::VlanSm : public Vek::Machine {
  VEK_INPUT(const VlanConfig, vlan);

  VlanSm(const Vek::PtrConst<VlanConfig>& vlan, LibSm* parent) : parent_(parent) {
    vlan_.watch(vlan).on(VlanConfig::onVlanTypeAndPrimaryVlan,
                         [this] { primaryIs(vlan_->vlanTypeAndPrimaryVlan().primaryVlan); });
  }

 private:
  void onAdded() override { primaryIs(vlan_->vlanTypeAndPrimaryVlan().primaryVlan); }
  void onRemoved() override { primaryIs(noVlan); }

  void primaryIs(Bridging::VlanIdOrNone primary) {
    const VlanId vlanId = vlan_->vlanId();
    auto& namedBy = parent_->namedBy_;
    if (primary != noVlan || primary_ != noVlan) parent_->enqueue(vlanId);
    namedBy.erase({std::exchange(primary_, primary), vlanId});
    if (primary != noVlan) namedBy.emplace(primary, vlanId);

    for (auto i = namedBy.lower_bound({vlanId, Bridging::defaultVlan});
         i != namedBy.end() && i->first == vlanId; ++i) {
      parent_->enqueue(i->second);
    }
  }

  LibSm* parent_;
  Bridging::VlanIdOrNone primary_;
};

LibSm::LibSm(const Vek::PtrConst<Bridging::Config>& bridgingConfig, const Vek::Ptr<LibState>& libState)
    : CodefBase(Vek::activityManager().clock()), libState_(libState) {
  bridgingConfig_.watch(bridgingConfig).on(Bridging::Config::onVlanConfig, [this](VlanId vlanId) {
    vlanSm_.follow(vlanId, bridgingConfig_->vlanConfig(vlanId), this);
  });
  vlanSm_.followAll(bridgingConfig->vlanConfig(), this);
  // Whoever starts next finds the relations of the last run in force.
  while (!pendingUpdate_.empty()) processNext();
}

void LibSm::enqueue(VlanId vlanId) {
  pendingUpdateIs(vlanId, true);
  armBacklogClock();
}

uint64_t LibSm::processBacklog(const Vek::Seconds& startTime) {
  uint64_t count = 0;
  for (; !pendingUpdate_.empty() && (count == 0 || Vek::now() < startTime + backlogQuantum()); ++count) {
    processNext();
  }
  return count;
}

void LibSm::processNext() {
  const VlanId vlanId = pendingUpdate_.firstKey();
  pendingUpdateDel(vlanId);
  updateSecondary(vlanId);
}

void LibSm::updateSecondary(VlanId vlanId) {
  const auto vlan = bridgingConfig_->vlanConfig(vlanId);
  const bool isSecondary = vlan && vlan->vlanTypeAndPrimaryVlan().vlanType != Bridging::VlanType::normal &&
                           namedPrimary(*bridgingConfig(), *vlan);
  const VlanTypeAndPrimaryVlan wanted =
      isSecondary ? vlan->vlanTypeAndPrimaryVlan() : VlanTypeAndPrimaryVlan();

  const Bridging::VlanIdOrNone formerPrimary = libState_->secondaryVlan(vlanId).primaryVlan;
  if (formerPrimary != noVlan && formerPrimary != wanted.primaryVlan) {
    const auto primary = libState_->primaryVlan(VlanId(formerPrimary));
    libState_->secondaryVlanDel(vlanId);
    primary->secondaryVlanDel(vlanId);
    if (primary->secondaryVlan().empty()) libState_->primaryVlanDel(primary->primaryVlan());
  }
  if (!isSecondary) return;
  libState_->secondaryVlanIs(vlanId, wanted);
  libState_->primaryVlanIs(VlanId(wanted.primaryVlan))->secondaryVlanIs(vlanId, wanted.vlanType);
}

}  // namespace PrivateVlanLib
