// Start-up, standby, and the reactions that concern every interface.

#include "kernel/VlanIntfCommon.h"

#include "vek/Trace.h"

VEK_TRACE_FACILITY("Orvo", "VlanIntfCommon");

namespace Orvo {
namespace {

// Inert answers to the hooks, so that the base can run without a subclass. It reports each device
// name as configured and without a status, which is how the hooks describe a device of another
// kind.
class IdleVlanIntfCommon : public VlanIntfCommon {
 public:
  using VlanIntfCommon::VlanIntfCommon;

 private:
  TraceNames traceNames() const override { return {"VlanIntfCommon", "intfStatus"}; }
  void doEvaluateInterfaceConfiguration(Lanx::IntfId) override {}
  void doSyncQueuedMtu(Lanx::IntfId) override {}
  bool retryNeeded(Lanx::IntfId) override { return false; }
  void handleTakeover() override {}
  Lanx::EthAddr getIntfMacAddr(Lanx::IntfId) const override { return bridgingConfig()->bridgeMacAddr(); }
  // Null makes the address and maximum-MTU updates skip the interface, so no status entry is
  // written by them.
  Interface::EthIntfStatus* intfStatusInUse(Lanx::IntfId) const override { return nullptr; }
  Lanx::IntfId intfIdOfDevice(const Vek::String8&) const override { return {}; }
  bool intfPresentInConfig(const Vek::String8&) const override { return true; }
  bool intfPresentInStatus(const Vek::String8&) const override { return false; }
  Vek::Ptr<Interface::IntfStatusLocal> intfStatusLocal(const Vek::String8&) const override { return nullptr; }
};

}  // namespace

// Stores the inputs and then connects the reactions, so the handlers find the sockets and the
// standby mode in place. Virtual calls from here would not reach the subclass, which is not
// constructed yet; start-up work that needs its hooks belongs in doInitKernelDevices.
VlanIntfCommon::VlanIntfCommon(
    Vek::String8 fabricDeviceName, int socketFd, int netlinkFd,
    const Vek::Ptr<KernelOperState::KernelOperStateManager>& kernelOperStateManager,
    const Vek::Ptr<KernelOperState::Root>& kernelOperStateRoot,
    const Vek::Ptr<Bridging::Config>& bridgingConfig,
    const Vek::PtrConst<Bridging::HwCapabilities>& bridgingHwCapabilities,
    const Vek::Ptr<KernelNetNsInfo::Root>& netNsCollection,
    const Vek::PtrConst<Interface::AllIntfNamespaceConfigDir>& allIntfNamespaceConfigDir,
    const Vek::PtrConst<Vek::Clock>& clock, Agent* orvoAgent, bool standbyMode)
    : fabricDeviceName_(std::move(fabricDeviceName)),
      socketFd_(socketFd),
      netlinkFd_(netlinkFd),
      kernelOperStateManager_(kernelOperStateManager),
      kernelOperStateRoot_(kernelOperStateRoot),
      orvoAgent_(orvoAgent),
      standbyMode_(standbyMode) {
  bridgingConfig_.watch(bridgingConfig).on(Bridging::Config::onBridgeMacAddr, [this] {
    handleBridgeMacAddr();
  });
  bridgingHwCapabilities_.watch(bridgingHwCapabilities)
      .on(Bridging::HwCapabilities::onMaxFrameSizeWithoutL2Encapsulation,
          [this] { handleBridgingMaxFrameSize(); });
  netNsCollection_.watch(netNsCollection)
      .on(KernelNetNsInfo::Root::onNetNsByName,
          [this](const Lanx::NamespaceName& name) { handleNsByName(name); });
  allIntfNamespaceConfigDir_.watch(allIntfNamespaceConfigDir)
      .on(Interface::AllIntfNamespaceConfigDir::onIntfNamespaceConfig,
          [this](Lanx::IntfId intfId) { handleIntfNamespaceConfig(intfId); });
  // Two reactors share one clock, so armIntfConfigClock can arm the work queue without moving the
  // other timer.
  intfConfigClock_.onTime(clock, [this] { handleIntfConfigClock(); });
  clock_.onTime(clock, [this] { handleClock(); });
  handleClock();
}

void VlanIntfCommon::doInitKernelDevices() {
  initializedIs(true);
  // The constructor accepts noSocket (-1), but the sweep below needs a real ioctl socket.
  VEK_ASSERT(socketFd() >= 0);
  doInitIntfNamespaceConfig();
  // The default namespace has no entry in `namespaces_`, so it is swept here with the machine's
  // own socket; the named ones are left to handleNsByName.
  doRemoveUnneededVlanNetworkDevices(socketFd(), Lanx::DEFAULT_NS);
  armIntfConfigClock();
  handleNsByName();
}

void VlanIntfCommon::standbyModeIs(bool standbyMode) {
  // The new mode is stored before the handler runs, because the handler and what it calls ask
  // isStandbyMode(). Setting the same mode again does nothing.
  if (std::exchange(standbyMode_, standbyMode) != standbyMode) handleStandbyMode();
}

void VlanIntfCommon::handleStandbyMode() {
  FAST_TRACE(8, traceNames().machine, "::handleStandbyMode()");
  // Entering standby needs no action here: the writers of status check the mode themselves.
  if (isStandbyMode()) return;
  FAST_TRACE(0, "Transitioning to active mode: doing handleInitialized");
  handleTakeover();
  // Runs after the takeover, so it covers `intf` as the takeover leaves it. The limit is read now,
  // not when it changed: if it went to 9000 and then to 9200 during standby, only 9200 is written,
  // in one pass.
  if (maxFrameSizeIsPending_) handleBridgingMaxFrameSize();
}

void VlanIntfCommon::handleBridgeMacAddr() {
  FAST_TRACE(8, "VlanIntfCommon::handleBridgeMacAddr()");
  // The interfaces are queued, not evaluated on the spot. A change to zero matters as well, since
  // isReadyForTraffic then turns false.
  evaluateInterfaceConfiguration();
}

void VlanIntfCommon::handleBridgingMaxFrameSize() {
  FAST_TRACE(8, traceNames().machine, "::handleBridgingMaxFrameSize()");
  // Sets the mark in standby and clears it otherwise, so the replay by handleStandbyMode also
  // removes it.
  maxFrameSizeIsPending_ = isStandbyMode();
  if (maxFrameSizeIsPending_) return;
  FAST_RECORD(8, traceNames().machine, "::handleBridgingMaxFrameSize() maxMtuSize: ",
              bridgingHwCapabilities()->maxFrameSizeWithoutL2Encapsulation());
  for (const auto& [intfId, member] : intf()) {
    if (auto* const status = intfStatusInUse(intfId)) doSyncMaxMtu(*status);
  }
}

void VlanIntfCommon::doSyncMaxMtu(Interface::IntfStatus& status) const {
  // Checks standby itself, since it is public and can be reached without the check in
  // handleBridgingMaxFrameSize.
  if (!isStandbyMode()) status.maxMtuIs(bridgingHwCapabilities()->maxFrameSizeWithoutL2Encapsulation());
}

Vek::Ptr<VlanIntfCommon> vlanIntfCommonFactory(
    Vek::String8 fabricDeviceName, int socketFd, int netlinkFd,
    const Vek::Ptr<KernelOperState::KernelOperStateManager>& kernelOperStateManager,
    const Vek::Ptr<KernelOperState::Root>& kernelOperStateRoot,
    const Vek::Ptr<Bridging::Config>& bridgingConfig,
    const Vek::PtrConst<Bridging::HwCapabilities>& bridgingHwCapabilities,
    const Vek::Ptr<KernelNetNsInfo::Root>& netNsCollection,
    const Vek::PtrConst<Interface::AllIntfNamespaceConfigDir>& allIntfNamespaceConfigDir,
    const Vek::PtrConst<Vek::Clock>& clock, Agent* orvoAgent) {
  // It starts out active, so a change of the frame size is not put off unless standbyModeIs(true)
  // is called later.
  return Vek::make<IdleVlanIntfCommon>(std::move(fabricDeviceName), socketFd, netlinkFd,
                                       kernelOperStateManager, kernelOperStateRoot, bridgingConfig,
                                       bridgingHwCapabilities, netNsCollection, allIntfNamespaceConfigDir,
                                       clock, orvoAgent, /*standbyMode=*/false);
}

}  // namespace Orvo
