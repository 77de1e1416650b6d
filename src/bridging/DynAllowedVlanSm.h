#pragma once

#include "model/BridgingInput.h"
#include "vek/Machine.h"

namespace Orvo {

class BridgingConfigSm;

// Tells the ports when one client changes their allowed VLANs or trunk groups. The ports read all clients
// through the core, so the first evaluation waits until the core holds this machine.
class DynAllowedVlanSm : public Vek::Machine {
  class VekDynTrunkGroupSm;

  VEK_STATE(Vek::String8, name);
  VEK_INPUT(const Bridging::Input::AllowedVlans, allowedVlans);
  VEK_CHILDREN(Vek::String8, VekDynTrunkGroupSm, dynTrunkGroupSm);

  static constexpr const char* parameterNames = "name, allowedVlans, parent";

  DynAllowedVlanSm(Vek::String8 name, const Vek::PtrConst<Bridging::Input::AllowedVlans>& allowedVlans,
                   BridgingConfigSm* parent);

 private:
  void onAdded() override { handleInitialized(); }
  void onRemoved() override { dynTrunkGroupSmDelAll(); }
  const Vek::String8& traceKey() const { return name_; }

  void handleInitialized();
  void handleAllowedVlans(Lanx::IntfId intfId);
  void handleTrunkGroup(const Vek::String8& group);

  BridgingConfigSm* parent_;
};

Vek::Ptr<DynAllowedVlanSm> dynAllowedVlanSmFactory(
    const Vek::String8& name, const Vek::PtrConst<Bridging::Input::AllowedVlans>& allowedVlans,
    BridgingConfigSm* parent);

}  // namespace Orvo
