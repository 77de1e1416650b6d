#pragma once

#include "model/BridgingInput.h"
#include "vek/Machine.h"

namespace Orvo {

class BridgingConfigSm;
class EthGroupSm;

// Mirrors one VLAN's merged static entries into the output, under the FID of the same number. An output
// entry that exists already is reused as it stands; deleting it is the owner's business.
class FdbConfigSm : public Vek::Machine {
  VEK_INPUT(const Bridging::Input::FdbConfig, fdbConfigIn);
  VEK_STATE(Vek::Ptr<Bridging::FdbConfig>, fdbConfigOut);
  VEK_CHILDREN(Lanx::EthAddr, EthGroupSm, ethGroupSm);
  VEK_STATE(bool, initialized);

  static constexpr const char* parameterNames = "fdbConfigIn, parent";

  FdbConfigSm(const Vek::PtrConst<Bridging::Input::FdbConfig>& fdbConfigIn, BridgingConfigSm* parent);

  Bridging::VlanId vlanId() const { return fdbConfigIn_->vlanId(); }

 private:
  void handleInitialized();
  void handleConfiguredHost(const Lanx::EthAddr& address);
  void handleConfiguredGroup(const Lanx::EthAddr& address);

  BridgingConfigSm* parent_;
};

Vek::Ptr<FdbConfigSm> fdbConfigSmFactory(const Vek::PtrConst<Bridging::Input::FdbConfig>& fdbConfigIn,
                                         BridgingConfigSm* parent);

}  // namespace Orvo
