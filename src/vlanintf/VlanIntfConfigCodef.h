#pragma once

#include "deferral/Codef.h"
#include "model/Orvo.h"

namespace Orvo {

class VlanIntfSm;

// Hands each VLAN interface's configuration to the VLAN-interface machine, in time slices. A static
// configuration overrides a dynamic one, whose error flag then says so.
class VlanIntfConfigCodef : public Codef<Lanx::IntfId> {
  VEK_INPUT(const Interface::VlanIntfConfigDir, configIn);
  VEK_INPUT(DynVlanIntfList, dynVlanIntfList);

  VlanIntfConfigCodef(const Vek::PtrConst<Vek::Clock>& clock,
                      const Vek::PtrConst<Interface::VlanIntfConfigDir>& configIn,
                      const Vek::Ptr<DynVlanIntfList>& dynVlanIntfList, VlanIntfSm* parent);

  uint64_t processBacklog(const Vek::Seconds& startTime) override;

 private:
  void handleInitialized();
  void handleVlanIntfConfig();
  void handleVlanIntfConfig(Lanx::IntfId intfId);
  Vek::PtrConst<Interface::VlanIntfConfig> chosenConfig(Lanx::IntfId intfId) const;
  void doRelease(const Vek::PtrConst<Interface::VlanIntfConfig>& config);

  uint64_t processEntry(const Lanx::IntfId& intfId) override;
  void tracePause(const Lanx::IntfId& intfId, std::string_view reason) override;

  VlanIntfSm* parent_;
};

Vek::Ptr<VlanIntfConfigCodef> vlanIntfConfigCodefFactory(
    const Vek::PtrConst<Vek::Clock>& clock, const Vek::PtrConst<Interface::VlanIntfConfigDir>& configIn,
    const Vek::Ptr<DynVlanIntfList>& dynVlanIntfList, VlanIntfSm* parent);

}  // namespace Orvo
