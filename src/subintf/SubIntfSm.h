/*
 * Declares the machine that owns all released subinterfaces and the deferral stage that feeds it.
 * It implements the hooks of VlanIntfCommon, which calls back with an id or a device name, and the
 * nested classes do the work for one subinterface, one parent or one interface status. Three child
 * collections share the state: subIntfConfig by subinterface, parentIntf and intfStatus by the
 * interface that may be a parent.
 */
#pragma once

#include "kernel/VlanIntfCommon.h"
#include "model/Orvo.h"
#include "services/KernelNetworkInfo.h"

namespace Orvo {

class SubIntfConfigCodef;

// Gives every routed subinterface its 802.1Q device over its parent's device, and writes its status.
class SubIntfSm : public VlanIntfCommon {
  // Nested so that they can call the private handlers, as VekIntfStatus does with
  // handleParentIntfUpdate.
  class SubIntfsUnderParent;
  class VekIntfStatus;
  class VekSubIntfConfig;

  VEK_INPUT(const KernelNetworkInfo::Root, kernelIntfCollection);
  // This and the status-local directory are not const: their entries are handed to the evaluation,
  // which writes to them.
  VEK_INPUT(Interface::SubIntfStatusDir, subIntfStatusDir);
  VEK_INPUT(Interface::SubIntfStatusLocalDir, subIntfStatusLocalDir);
  // The original configurations. Evaluation reads the copies in subIntfConfig instead, while this
  // directory answers whether a subinterface is still configured.
  VEK_INPUT(const Interface::SubIntfConfigDir, subIntfConfigDir);
  VEK_INPUT(const Interface::Hardware::Capability, intfHwCapability);
  // A subinterface is not initialised until it has an entry here too, though its release does not
  // wait for one.
  VEK_INPUT(const Interface::Hardware::SubIntfStatusDir, subIntfHwStatusDir);
  // May be null, in which case no existing statuses are followed at the start.
  VEK_INPUT(const Interface::AllIntfStatusDir, allIntfStatusDir);
  // Null unless the agent started from a hitless reload.
  VEK_INPUT(OrvoWupState, wupState);
  // One for each released subinterface; all handlers treat an id that is not in here as not
  // released.
  VEK_CHILDREN(Lanx::IntfId, VekSubIntfConfig, subIntfConfig);
  // Made in handleInitialized, after the inputs it is given have been set.
  VEK_CHILD(SubIntfConfigCodef, subIntfConfigCodef);
  // An entry is made when the first subinterface of a parent is initialised, and removed when the
  // last one goes.
  VEK_CHILDREN(Lanx::IntfId, SubIntfsUnderParent, parentIntf);
  // Covers every interface with a status, since any of them can turn out to be a parent.
  VEK_CHILDREN(Lanx::IntfId, VekIntfStatus, intfStatus);

  // Queues the existing configurations before it returns, by way of the deferral machine. The
  // agent is a plain pointer and is not owned.
  SubIntfSm(Vek::String8 fabricDeviceName, int socketFd, int netlinkFd,
            const Vek::Ptr<KernelOperState::KernelOperStateManager>& kernelOperStateManager,
            const Vek::Ptr<KernelOperState::Root>& kernelOperStateRoot,
            const Vek::Ptr<Bridging::Config>& bridgingConfig,
            const Vek::PtrConst<Bridging::HwCapabilities>& bridgingHwCapabilities,
            const Vek::Ptr<KernelNetNsInfo::Root>& netNsCollection,
            const Vek::PtrConst<Interface::AllIntfNamespaceConfigDir>& allIntfNamespaceConfigDir,
            const Vek::PtrConst<Vek::Clock>& clock, Agent* orvoAgent,
            const Vek::PtrConst<KernelNetworkInfo::Root>& kernelIntfCollection,
            const Vek::Ptr<Interface::SubIntfStatusDir>& subIntfStatusDir,
            const Vek::Ptr<Interface::SubIntfStatusLocalDir>& subIntfStatusLocalDir,
            const Vek::PtrConst<Interface::SubIntfConfigDir>& subIntfConfigDir,
            const Vek::PtrConst<Interface::Hardware::Capability>& intfHwCapability,
            const Vek::PtrConst<Interface::Hardware::SubIntfStatusDir>& subIntfHwStatusDir,
            const Vek::PtrConst<Interface::AllIntfStatusDir>& allIntfStatusDir,
            const Vek::Ptr<OrvoWupState>& wupState, bool standbyMode);
  // Takes every subinterface back. The devices of those that could be released again stay.
  ~SubIntfSm() override;

  // The copy of a released subinterface's configuration, which the deferral machine makes, fills and removes.
  const Interface::SubIntfConfig* subIntfConfigAfterCodef(Lanx::IntfId intfId) const;
  // Returns a copy that is still to be filled; until the copier is registered, evaluation skips
  // the subinterface.
  Vek::Ptr<Interface::SubIntfConfig> subIntfConfigAfterCodefIs(Lanx::IntfId intfId);
  // Harmless for an id that is not released: then only a leftover device is looked for.
  void subIntfConfigAfterCodefDel(Lanx::IntfId intfId);

  void doEvaluateInterfaceConfiguration(Lanx::IntfId intfId) override;
  // A device stays for as long as its subinterface is configured and has its status and status-local entries.
  void maybeDestroyDevice(Lanx::IntfId intfId);

 private:
  void handleInitialized();
  void handleIntfStatus(Lanx::IntfId intfId);
  void handleIntfStatusLocal(Lanx::IntfId intfId);
  void handleHwStatus(Lanx::IntfId intfId);
  void handleSubIntfSupported();
  void handleKernelDeviceByName(const Vek::String8& deviceName);
  // Accepts any interface id and does nothing for one that has no subinterfaces here.
  void handleParentIntfUpdate(Lanx::IntfId parentIntfId);
  void queueAllSubIntfs();

  TraceNames traceNames() const override { return {"SubIntfSm", "subIntfStatus"}; }
  // The queue's callback: initialises the subinterface if that has not succeeded yet, otherwise
  // evaluates it.
  void doEvaluateQueuedIntf(Lanx::IntfId intfId) override;
  // Brings only the MTU up to date, without an evaluation.
  void doSyncQueuedMtu(Lanx::IntfId intfId) override;
  // Makes the attempt itself and returns whether yet another is needed.
  bool retryNeeded(Lanx::IntfId intfId) override;
  void handleTakeover() override;
  Lanx::EthAddr getIntfMacAddr(Lanx::IntfId intfId) const override;
  // The result is null unless the subinterface is released and initialised.
  Interface::EthIntfStatus* intfStatusInUse(Lanx::IntfId intfId) const override;
  Lanx::IntfId intfIdOfDevice(const Vek::String8& ifName) const override;
  // True also for a device that is no subinterface.
  bool intfPresentInConfig(const Vek::String8& ifName) const override;
  bool intfPresentInStatus(const Vek::String8& ifName) const override;
  Vek::Ptr<Interface::IntfStatusLocal> intfStatusLocal(const Vek::String8& ifName) const override;
};

Vek::Ptr<SubIntfSm> subIntfSmFactory(
    Vek::String8 fabricDeviceName, int socketFd, int netlinkFd,
    const Vek::Ptr<KernelOperState::KernelOperStateManager>& kernelOperStateManager,
    const Vek::Ptr<KernelOperState::Root>& kernelOperStateRoot,
    const Vek::Ptr<Bridging::Config>& bridgingConfig,
    const Vek::PtrConst<Bridging::HwCapabilities>& bridgingHwCapabilities,
    const Vek::Ptr<KernelNetNsInfo::Root>& netNsCollection,
    const Vek::PtrConst<Interface::AllIntfNamespaceConfigDir>& allIntfNamespaceConfigDir,
    const Vek::PtrConst<Vek::Clock>& clock, Agent* orvoAgent,
    const Vek::PtrConst<KernelNetworkInfo::Root>& kernelIntfCollection,
    const Vek::Ptr<Interface::SubIntfStatusDir>& subIntfStatusDir,
    const Vek::Ptr<Interface::SubIntfStatusLocalDir>& subIntfStatusLocalDir,
    const Vek::PtrConst<Interface::SubIntfConfigDir>& subIntfConfigDir,
    const Vek::PtrConst<Interface::Hardware::Capability>& intfHwCapability,
    const Vek::PtrConst<Interface::Hardware::SubIntfStatusDir>& subIntfHwStatusDir,
    const Vek::PtrConst<Interface::AllIntfStatusDir>& allIntfStatusDir,
    const Vek::Ptr<OrvoWupState>& wupState, bool standbyMode);

}  // namespace Orvo
