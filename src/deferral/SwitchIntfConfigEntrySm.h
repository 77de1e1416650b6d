#pragma once

#include "deferral/SwitchportBitMap.h"
#include "model/BridgingInput.h"
#include "vek/Machine.h"

namespace Orvo {

class SwitchIntfConfigCodef;

// Keeps one port's staged copy equal to its selected input. It starts with a full copy and the port's first
// evaluation. After that, the attributes that decide VLAN membership wait as pending operations for the
// copier's backlog, and all others follow inside the write.
class SwitchIntfConfigEntrySm : public Vek::Machine {
 public:
  using Config = Bridging::Input::SwitchIntfConfig;
  using SwitchportBitMap = Orvo::SwitchportBitMap;

  VEK_INPUT(const Config, configIn);
  VEK_STATE(Vek::Ptr<Config>, configOut);
  VEK_STATE(SwitchportBitMap, pendingOps);
  VEK_STATE(bool, initialized);

  static constexpr const char* parameterNames = "configIn, configOut, parent";

  SwitchIntfConfigEntrySm(const Vek::PtrConst<Config>& configIn, const Vek::Ptr<Config>& configOut,
                          SwitchIntfConfigCodef* parent);

  Lanx::IntfId intfId() const { return configOut_->intfId(); }

  // Applies the next pending operation; true when none remains.
  bool performPendingOperations();

 private:
  struct Attribute;
  struct Operation;

  static const Attribute attributes[];
  static const Operation operations[];

  void handleInitialized();
  void handleVlanTpid();
  void handleDeferred(const Operation& operation);
  void handleSwitchIntfConfig();
  void clearAllPendingOps() { pendingOpsIs({}); }

  void traceHandler(const char* handler) const;
  Lanx::IntfId traceKey() const { return intfId(); }

  SwitchIntfConfigCodef* parent_;
};

}  // namespace Orvo
