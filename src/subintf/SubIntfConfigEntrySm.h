/*
 * Declares the one-way copier between a configuration and the duplicate of it held for a released
 * subinterface.
 */
#pragma once

#include "model/Interface.h"
#include "vek/Machine.h"

namespace Orvo {

// Keeps the subinterface machine's copy of one configuration equal to the original.
class SubIntfConfigEntrySm : public Vek::Machine {
  // Const, so values flow only from here to cfgOut_.
  VEK_INPUT(const Interface::SubIntfConfig, cfgIn);
  VEK_STATE(bool, initialized);

  static constexpr std::string_view parameterNames = "intfId, cfgIn, cfgOut";

  SubIntfConfigEntrySm(Lanx::IntfId intfId, const Vek::PtrConst<Interface::SubIntfConfig>& cfgIn,
                       const Vek::Ptr<Interface::SubIntfConfig>& cfgOut);

 private:
  Lanx::IntfId traceKey() const { return intfId_; }

  void handleInitialized();
  void handleMtu();
  void handleEnabled();
  void handleEncap();
  void handleMacAddr();

  Lanx::IntfId intfId_;
  // The same object as the config() of the subinterface's VekSubIntfConfig, whose handlers react
  // to what is written here.
  Vek::Ptr<Interface::SubIntfConfig> cfgOut_;
};

}  // namespace Orvo
