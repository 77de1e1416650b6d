#pragma once

#include "model/BridgingInput.h"
#include "services/OrvoUtils.h"
#include "vek/Machine.h"

namespace Orvo {

class BridgingConfigSm;

inline constexpr const char* mvrpSourceName = "mvrp";

// Serves one dynamic source: it creates the VLANs that the source is the first to ask for, takes over those
// that a lesser source owns, and hands on or deletes what the source lets go.
class DynVlanSm : public Vek::Machine {
  VEK_STATE(Vek::String8, name);
  VEK_INPUT(const Bridging::Input::VlanIdSet, vlanIdSet);
  VEK_STATE(bool, initialized);

  static constexpr const char* parameterNames = "name, vlanIdSet, parent";

  DynVlanSm(Vek::String8 name, const Vek::PtrConst<Bridging::Input::VlanIdSet>& vlanIdSet,
            BridgingConfigSm* parent);

  void doPrepareToDie();

 private:
  // The core looks a VLAN's sources up among its children, so the first evaluation waits until this is one.
  void onAdded() override { handleInitialized(); }
  const Vek::String8& traceKey() const { return name_; }
  bool isMvrp() const { return name_ == mvrpSourceName; }

  void handleInitialized();
  void handleVlans();
  void handleTrunkGroup();
  void handleTrunkGroup(const Vek::String8& group);
  void requestVlan(Bridging::VlanId vlanId);
  void maybeDelVlans(const OrvoUtils::VlanIdSet& wanted);
  void releaseVlan(Bridging::VlanId vlanId);
  Vek::Ptr<DynVlanSm> ownerOf(Bridging::VlanId vlanId) const;
  template <class Update>
  void updateOwnedVlans(Update update);
  void doModifyDynVlanCfg(Bridging::VlanId vlanId);
  void updateSwitchIntf(const Bridging::VlanConfig& vlan);

  BridgingConfigSm* parent_;
  OrvoUtils::VlanIdSet vlans_;  // Those that it is recorded for.
};

// The larger priority wins, and then the name that sorts later.
bool outranks(const Bridging::Input::VlanIdSet& source, const Bridging::Input::VlanIdSet& other);

Vek::Ptr<DynVlanSm> dynVlanSmFactory(const Vek::String8& name,
                                     const Vek::PtrConst<Bridging::Input::VlanIdSet>& vlanIdSet,
                                     BridgingConfigSm* parent);

}  // namespace Orvo
