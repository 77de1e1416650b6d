#pragma once

#include <set>
#include <utility>

#include "model/Bridging.h"
#include "model/PrivateVlanLib.h"
#include "services/CodefBase.h"

namespace PrivateVlanLib {

// The VLAN that `vlan` names as its primary, if that exists, is plain and is not internal.
Vek::PtrConst<Bridging::VlanConfig> namedPrimary(const Bridging::Config& config,
                                                 const Bridging::VlanConfig& vlan);

// Keeps the private-VLAN relations in step with the VLANs of the bridging configuration: at once when it is
// built, and from the event loop afterwards. A primary is listed for as long as it has a secondary.
class LibSm : public Tolm::CodefBase {
  class VlanSm;

  VEK_INPUT(const Bridging::Config, bridgingConfig);
  VEK_CHILDREN(Bridging::VlanId, VlanSm, vlanSm);
  VEK_TABLE(Bridging::VlanId, bool, pendingUpdate);

  LibSm(const Vek::PtrConst<Bridging::Config>& bridgingConfig, const Vek::Ptr<LibState>& libState);

  uint32_t backlogSize() const override { return static_cast<uint32_t>(pendingUpdate_.size()); }
  uint64_t processBacklog(const Vek::Seconds& startTime) override;

 private:
  void enqueue(Bridging::VlanId vlanId);
  void processNext();
  void updateSecondary(Bridging::VlanId vlanId);

  Vek::Ptr<LibState> libState_;
  // Which VLAN is named as primary by which, whether or not it can be one.
  std::set<std::pair<Bridging::VlanIdOrNone, Bridging::VlanId>> namedBy_;
};

}  // namespace PrivateVlanLib
