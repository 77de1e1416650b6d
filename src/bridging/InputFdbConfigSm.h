#pragma once

#include "model/BridgingInput.h"
#include "vek/Dir.h"
#include "vek/Machine.h"

namespace Orvo {

// Takes one source's static entries for one VLAN into that VLAN's merged entry. Each address has one winning
// source, which decides whether it is a host or a group and what it holds; members are never united. An
// address is decided only when it changes in some source, or when a source's input for the VLAN arrives.
class InputFdbConfigSm : public Vek::Machine {
 public:
  using Source = Bridging::Input::Config;
  using FdbConfig = Bridging::Input::FdbConfig;
  class VekEthGroup;

  VEK_INPUT(const FdbConfig, fdbConfigIn);
  VEK_STATE(Bridging::VlanId, vlanId);
  VEK_STATE(Vek::PtrConst<Vek::Dir>, inputDir);
  VEK_STATE(Vek::PtrConst<Source>, inputConfig);
  VEK_STATE(Vek::Ptr<FdbConfig>, fdbConfig);
  VEK_CHILDREN(Lanx::EthAddr, VekEthGroup, ethGroup);

  static constexpr const char* parameterNames = "fdbConfigIn, vlanId, inputDir, inputConfig, fdbConfig";

  InputFdbConfigSm(const Vek::PtrConst<FdbConfig>& fdbConfigIn, Bridging::VlanId vlanId,
                   const Vek::PtrConst<Vek::Dir>& inputDir, const Vek::PtrConst<Source>& inputConfig,
                   const Vek::Ptr<FdbConfig>& fdbConfig);

 private:
  void handleConfiguredHost();
  void handleConfiguredHost(const Lanx::EthAddr& address);
  void doConfigureAllHosts();
  void doConfigureHost(const Source& bic, const Lanx::EthAddr& address);
  void doRemoveAllStaleHosts();
  void doRemoveHost(const Lanx::EthAddr& ethAddr);

  void handleConfiguredGroup();
  void handleConfiguredGroup(const Lanx::EthAddr& address);
  void doConfigureAllGroups();
  void doConfigureGroup(const Source& bic, const Lanx::EthAddr& address);
  void doRemoveAllStaleGroups();
  void doResyncGroup(const Lanx::EthAddr& ethAddr);
  void followGroup(const Lanx::EthAddr& address);

  Vek::PtrConst<Source> winner(const Lanx::EthAddr& address) const;
  void takeFrom(const Source* bestConfig, const Lanx::EthAddr& address);
};

// Follows the members of one group of the source, and writes them while that source wins the address.
class InputFdbConfigSm::VekEthGroup : public Vek::Machine {
  VEK_INPUT(const Bridging::EthGroup, group);

  VekEthGroup(const Vek::PtrConst<Bridging::EthGroup>& group, InputFdbConfigSm* inputFdbConfigSm);

  const Lanx::EthAddr& addr() const { return group_->addr(); }

 private:
  void handleIntf();
  void handleIntf(Lanx::IntfId intf);
  void doConfigureIntf(Lanx::IntfId intf);
  void doRemoveIntf(Lanx::IntfId intf);
  Vek::Ptr<Bridging::EthGroup> mergedGroupIfWon();

  InputFdbConfigSm* owner_;
};

Vek::Ptr<InputFdbConfigSm> inputFdbConfigSmFactory(
    const Vek::PtrConst<Bridging::Input::FdbConfig>& fdbConfigIn, Bridging::VlanId vlanId,
    const Vek::PtrConst<Vek::Dir>& inputDir, const Vek::PtrConst<Bridging::Input::Config>& inputConfig,
    const Vek::Ptr<Bridging::Input::FdbConfig>& fdbConfig);

}  // namespace Orvo
