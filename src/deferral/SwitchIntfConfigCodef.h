#pragma once

#include "deferral/Codef.h"
#include "model/BridgingInput.h"

namespace Orvo {

class BridgingConfigSm;
class SwitchIntfConfigEntrySm;

// Keeps the core's staged ports equal to the selected ones. A port comes, goes or changes its source at once
// and whole; the backlog holds the ports whose entry machine has switchport operations pending.
class SwitchIntfConfigCodef : public Codef<Lanx::IntfId> {
  VEK_INPUT(const Bridging::SwitchIntfConfigDir, configIn);
  VEK_CHILDREN(Lanx::IntfId, SwitchIntfConfigEntrySm, switchIntfConfigEntrySm);

  SwitchIntfConfigCodef(const Vek::PtrConst<Vek::Clock>& clock,
                        const Vek::PtrConst<Bridging::SwitchIntfConfigDir>& configIn,
                        BridgingConfigSm* configOut);

  BridgingConfigSm* configOut() const { return configOut_; }

  void updateBacklog(Lanx::IntfId intfId, bool intfconfigsEqual);

 private:
  void handleInitialized();
  void handleSwitchIntfConfig();
  void handleSwitchIntfConfig(Lanx::IntfId intfId);
  void stage(const Vek::PtrConst<Bridging::Input::SwitchIntfConfig>& in);

  uint64_t processEntry(const Lanx::IntfId& intfId) override;
  void tracePause(const Lanx::IntfId& intfId, std::string_view reason) override;

  BridgingConfigSm* configOut_;  // The owner.
};

Vek::Ptr<SwitchIntfConfigCodef> switchIntfConfigCodefFactory(
    const Vek::PtrConst<Vek::Clock>& clock, const Vek::PtrConst<Bridging::SwitchIntfConfigDir>& configIn,
    BridgingConfigSm* configOut);

}  // namespace Orvo
