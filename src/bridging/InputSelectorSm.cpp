/*
 * Wires the selector to its inputs and handles sources that come and go. Each source gets a child
 * VekConfig that follows it, and the best VLAN source is handed to BridgingConfigSm, which is then
 * told to evaluate it. Construction sets up the watches, then takes the sources, the Ethernet
 * defaults, the settings and the forwarding mode in that order. When a source disappears, its
 * child is dropped and the choices it could have affected are made again.
 */
#include "bridging/InputSelectorSm.h"

#include "bridging/BridgingConfigSm.h"
#include "bridging/Sources.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::Input::CliConfig;
using Interface::EthIntfConfigDir;

InputSelectorSm::InputSelectorSm(const Vek::PtrConst<Vek::Dir>& inputDir,
                                 const Vek::Ptr<BridgingConfigSm>& bridgingConfigSm,
                                 const Vek::PtrConst<EthIntfConfigDir>& ethIntfConfigDir,
                                 const Vek::Ptr<Source>& bridgingInputEth,
                                 const Vek::Ptr<Bridging::SwitchIntfConfigDir>& allSwitchIntfConfigDir,
                                 const Vek::Ptr<Bridging::FdbConfigDir>& fdbConfigDir,
                                 const Vek::Ptr<Bridging::Config>& bridgingConfig,
                                 const Vek::PtrConst<CliConfig>& cliConfig,
                                 const Vek::PtrConst<Bridging::HwCapabilities>& bridgingHwCapabilities)
    : bridgingInputEth_(bridgingInputEth),
      allSwitchIntfConfigDir_(allSwitchIntfConfigDir),
      fdbConfigDir_(fdbConfigDir),
      bridgingConfig_(bridgingConfig),
      bridgingConfigSm_(bridgingConfigSm) {
  inputDir_.watch(inputDir).on(Vek::Dir::onEntityPtr, [this](const Vek::Name& name) { handleInput(name); });
  ethIntfConfigDir_.watch(ethIntfConfigDir).on(EthIntfConfigDir::onIntfConfig, [this](Lanx::IntfId intfId) {
    handleEthIntfConfig(intfId);
  });
  cliConfig_.watch(cliConfig);
  bridgingHwCapabilities_.watch(bridgingHwCapabilities);
  watchSettings();

  // The sources go first because addSource() may replace cliConfig_, and the settings are
  // evaluated after that.
  handleInput();
  // Each of the other inputs has its first evaluation, the hardware's modes last.
  handleEthIntfConfig();
  handleSettings();
  handleForwardingMode();
}

InputSelectorSm::~InputSelectorSm() = default;

void InputSelectorSm::handleInput() {
  TRACE(8, __PRETTY_FUNCTION__);
  forEachSource(*inputDir(), [this](const Source& source) { addSource(source); });
  doFindBestVlanConfig();
  doFindBestSwitchIntfConfigs();
}

void InputSelectorSm::handleInput(const Vek::Name& name) {
  TRACE(8, "InputSelectorSm::handleInput(", name, ")");
  // A source that is present only needs its child and, for the command line, the pointers to it;
  // the rest of this method deals with one that has gone.
  if (const auto source = inputDir_->entity<Source>(name)) return addSource(*source);

  configDel(name);
  const Source* vlanSource = bridgingConfigSm_->configIn();
  // Losing a source that was not chosen cannot change which one is best for the VLANs. The names
  // are compared because the directory no longer yields the source; the pointer is null while none
  // is chosen.
  if (vlanSource && vlanSource->name() == name) doFindBestVlanConfig();
  // The ports of the vanished source can no longer be listed from it, so every port is decided
  // again.
  doFindBestSwitchIntfConfigs();
}

void InputSelectorSm::addSource(const Source& source) {
  configIs(source.name(), &source, this);
  // A source of the same type under another name has no say in the global settings.
  const auto* cli = dynamic_cast<const CliConfig*>(&source);
  if (!cli || cli->name() != cliSourceName) return;
  // This machine and the core each keep their own pointer to the command line's source, so a new
  // one has to reach both.
  cliConfigIs(cli);
  bridgingConfigSm_->cliConfigIs(cli);
}

void InputSelectorSm::doFindBestVlanConfig() {
  TRACE(8, __PRETTY_FUNCTION__);
  const auto best = findBestVlanConfig(*inputDir());
  TRACE(7, "doFindBestVlanConfig: best vlan config is ", best ? best->name().c_str() : "None",
        " with priority ", best ? best->vlanConfigPriority() : 0);
  // The pointer is set before the evaluation, so that handleVlanConfig() finds the new choice. It
  // may be null, when no source qualifies, and is passed on all the same.
  bridgingConfigSm_->configInIs(best);
  bridgingConfigSm_->handleVlanConfig();
}

Vek::Ptr<InputSelectorSm> inputSelectorSmFactory(
    const Vek::PtrConst<Vek::Dir>& inputDir, const Vek::Ptr<BridgingConfigSm>& bridgingConfigSm,
    const Vek::PtrConst<EthIntfConfigDir>& ethIntfConfigDir,
    const Vek::Ptr<Bridging::Input::Config>& bridgingInputEth,
    const Vek::Ptr<Bridging::SwitchIntfConfigDir>& allSwitchIntfConfigDir,
    const Vek::Ptr<Bridging::FdbConfigDir>& fdbConfigDir, const Vek::Ptr<Bridging::Config>& bridgingConfig,
    const Vek::PtrConst<CliConfig>& cliConfig,
    const Vek::PtrConst<Bridging::HwCapabilities>& bridgingHwCapabilities) {
  return Vek::make<InputSelectorSm>(inputDir, bridgingConfigSm, ethIntfConfigDir, bridgingInputEth,
                                    allSwitchIntfConfigDir, fdbConfigDir, bridgingConfig, cliConfig,
                                    bridgingHwCapabilities);
}

}  // namespace Orvo
