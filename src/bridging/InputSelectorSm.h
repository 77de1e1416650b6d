#pragma once

#include "model/BridgingInput.h"
#include "model/Interface.h"
#include "vek/Dir.h"
#include "vek/Machine.h"

namespace Orvo {

class BridgingConfigSm;
class InputFdbConfigSm;

// Chooses among the configuration sources: one for all VLANs, one for each port, and one for each static
// address. It also copies the command line's global settings to the output, and writes the source "eth",
// which gives every Ethernet interface its default.
class InputSelectorSm : public Vek::Machine {
 public:
  using Source = Bridging::Input::Config;
  class VekConfig;

  VEK_INPUT(const Vek::Dir, inputDir);
  VEK_INPUT(const Interface::EthIntfConfigDir, ethIntfConfigDir);
  VEK_STATE(Vek::Ptr<Source>, bridgingInputEth);
  VEK_STATE(Vek::Ptr<Bridging::SwitchIntfConfigDir>, allSwitchIntfConfigDir);
  VEK_STATE(Vek::Ptr<Bridging::FdbConfigDir>, fdbConfigDir);
  VEK_STATE(Vek::Ptr<Bridging::Config>, bridgingConfig);
  VEK_INPUT(const Bridging::Input::CliConfig, cliConfig);
  VEK_INPUT(const Bridging::HwCapabilities, bridgingHwCapabilities);
  VEK_CHILDREN(Vek::Name, VekConfig, config);

  InputSelectorSm(const Vek::PtrConst<Vek::Dir>& inputDir, const Vek::Ptr<BridgingConfigSm>& bridgingConfigSm,
                  const Vek::PtrConst<Interface::EthIntfConfigDir>& ethIntfConfigDir,
                  const Vek::Ptr<Source>& bridgingInputEth,
                  const Vek::Ptr<Bridging::SwitchIntfConfigDir>& allSwitchIntfConfigDir,
                  const Vek::Ptr<Bridging::FdbConfigDir>& fdbConfigDir,
                  const Vek::Ptr<Bridging::Config>& bridgingConfig,
                  const Vek::PtrConst<Bridging::Input::CliConfig>& cliConfig,
                  const Vek::PtrConst<Bridging::HwCapabilities>& bridgingHwCapabilities);
  ~InputSelectorSm() override;

 private:
  // The sources, and the choice of the VLAN source.
  void handleInput();
  void handleInput(const Vek::Name& name);
  void addSource(const Source& source);
  void doFindBestVlanConfig();

  // The choice for each port.
  void handleSwitchIntfPriority(const Source& source);
  void doFindBestSwitchIntfConfigs();
  void handleSwitchIntfConfig(Lanx::IntfId port);

  // The global settings.
  void watchSettings();
  void handleSettings();
  void handleHostAgingTime();
  void handlePausePassThrough();
  void handleForwardingMode();
  void handleInternalVlanAllocationPolicy();
  void handleInternalVlanRange();

  // The source "eth".
  void handleEthIntfConfig();
  void handleEthIntfConfig(Lanx::IntfId intfId);
  bool isBridgeable(Lanx::IntfId intfId) const;
  void doConfigureEthIntf(Lanx::IntfId intfId);

  Vek::Ptr<BridgingConfigSm> bridgingConfigSm_;
};

// Follows one source for the selector, and keeps an FDB machine for each VLAN that it has static entries for.
class InputSelectorSm::VekConfig : public Vek::Machine {
  VEK_INPUT(const Source, source);
  VEK_CHILDREN(Bridging::VlanId, InputFdbConfigSm, inputFdbConfigSm);

  VekConfig(const Vek::PtrConst<Source>& source, InputSelectorSm* inputSelectorSm);

 private:
  void handleVlanConfigPriority();
  void handleSwitchIntfPriority();
  void handleSwitchIntfConfig();
  void handleSwitchIntfConfig(Lanx::IntfId port);
  void handleSourceDetail();
  void handleFdbConfig();
  void handleFdbConfig(Bridging::VlanId vlanId);

  InputSelectorSm* owner_;
};

Vek::Ptr<InputSelectorSm> inputSelectorSmFactory(
    const Vek::PtrConst<Vek::Dir>& inputDir, const Vek::Ptr<BridgingConfigSm>& bridgingConfigSm,
    const Vek::PtrConst<Interface::EthIntfConfigDir>& ethIntfConfigDir,
    const Vek::Ptr<Bridging::Input::Config>& bridgingInputEth,
    const Vek::Ptr<Bridging::SwitchIntfConfigDir>& allSwitchIntfConfigDir,
    const Vek::Ptr<Bridging::FdbConfigDir>& fdbConfigDir, const Vek::Ptr<Bridging::Config>& bridgingConfig,
    const Vek::PtrConst<Bridging::Input::CliConfig>& cliConfig,
    const Vek::PtrConst<Bridging::HwCapabilities>& bridgingHwCapabilities);

}  // namespace Orvo
