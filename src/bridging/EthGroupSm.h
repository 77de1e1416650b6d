#pragma once

#include "model/Bridging.h"
#include "vek/Machine.h"

namespace Orvo {

// Mirrors the members of one merged multicast group into the output, one interface at a time.
class EthGroupSm : public Vek::Machine {
  VEK_INPUT(const Bridging::EthGroup, ethGroupIn);
  VEK_STATE(Vek::Ptr<Bridging::EthGroup>, ethGroupOut);
  VEK_STATE(bool, initialized);

  static constexpr const char* parameterNames = "ethGroupIn, ethGroupOut";

  EthGroupSm(const Vek::PtrConst<Bridging::EthGroup>& ethGroupIn,
             const Vek::Ptr<Bridging::EthGroup>& ethGroupOut);

  const Lanx::EthAddr& addr() const { return ethGroupIn_->addr(); }

 private:
  void handleInitialized();
  void handleIntf(Lanx::IntfId intf);
};

}  // namespace Orvo
