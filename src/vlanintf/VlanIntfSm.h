/*
 * Connects the configuration, the kernel device and the published status of VLAN interfaces.
 * Configurations do not reach the per-interface machines directly: the deferral machine picks the
 * effective one and releases it through vlanIntfConfigAfterCodefIs(), which gives the interface
 * its VekVlanIntfConfig child, and vlanIntfConfigAfterCodefDel() takes it away again. The private
 * handlers react to changed inputs by notifying the child concerned and by mirroring status
 * entries into the kernel operational state. The overrides answer the base class from the same
 * children and directories, and several of them do nothing or give null for an interface without a
 * child.
 */
#pragma once

#include "kernel/VlanIntfCommon.h"
#include "model/Orvo.h"
#include "model/PrivateVlanLib.h"
#include "services/KernelNetworkInfo.h"
#include "vek/Dir.h"

namespace Orvo {

class VlanIntfConfigCodef;

// Keeps a kernel device "vlanN" on the fabric device for every VLAN interface "VlanN", and the "Cpu" port in
// that interface's VLAN.
class VlanIntfSm : public VlanIntfCommon {
 public:
  // The nested machines are only declared here. A source file that calls into one of them must
  // include that machine's own header.
  class FabricInterfaceReactor;
  class VekInputVlanIntfAddr;
  class VekVlanIntfConfig;

  VEK_INPUT(const KernelNetworkInfo::Root, kernelIntfCollection);
  // Exists only while the kernel collection has the fabric device, and is made anew at each
  // notification of that device's name.
  VEK_CHILD(FabricInterfaceReactor, fabricInterfaceReactor);
  VEK_INPUT(Interface::VlanIntfStatusDir, vlanIntfStatusDir);
  VEK_INPUT(Interface::VlanIntfStatusLocalDir, vlanIntfStatusLocalDir);
  // May hold configurations that have not been released yet. Code that must act on what is in
  // force should use vlanIntfConfigAfterCodef() instead.
  VEK_INPUT(const Interface::VlanIntfConfigDir, vlanIntfConfigDir);
  VEK_INPUT(DynVlanIntfList, dynVlanIntfList);
  VEK_INPUT(const PrivateVlanLib::LibState, privateVlanLibState);
  VEK_INPUT(const Vek::Dir, interfaceInputVlan);
  // Holds a machine from the release of an interface's configuration until its withdrawal, so a
  // missing key means that nothing is in force for that interface.
  VEK_CHILDREN(Lanx::IntfId, VekVlanIntfConfig, vlanIntfConfig);
  // Keyed by the entry's name in interfaceInputVlan, not by interface, so getIntfMacAddr() has to
  // go through the entries to find an offer.
  VEK_CHILDREN(Vek::Name, VekInputVlanIntfAddr, inputVlanIntfAddr);
  // Keeps a plain pointer back to this object. As a child it must not outlive its parent.
  VEK_CHILD(VlanIntfConfigCodef, vlanIntfConfigCodef);

  VlanIntfSm(Vek::String8 fabricDeviceName, int socketFd, int netlinkFd,
             const Vek::Ptr<KernelOperState::KernelOperStateManager>& kernelOperStateManager,
             const Vek::Ptr<KernelOperState::Root>& kernelOperStateRoot,
             const Vek::Ptr<Bridging::Config>& bridgingConfig,
             const Vek::PtrConst<Bridging::HwCapabilities>& bridgingHwCapabilities,
             const Vek::Ptr<KernelNetNsInfo::Root>& netNsCollection,
             const Vek::PtrConst<Interface::AllIntfNamespaceConfigDir>& allIntfNamespaceConfigDir,
             const Vek::PtrConst<Vek::Clock>& clock, Agent* orvoAgent,
             const Vek::PtrConst<KernelNetworkInfo::Root>& kernelIntfCollection,
             const Vek::Ptr<Interface::VlanIntfStatusDir>& vlanIntfStatusDir,
             const Vek::Ptr<Interface::VlanIntfStatusLocalDir>& vlanIntfStatusLocalDir,
             const Vek::PtrConst<Interface::VlanIntfConfigDir>& vlanIntfConfigDir,
             const Vek::Ptr<DynVlanIntfList>& dynVlanIntfList,
             const Vek::PtrConst<PrivateVlanLib::LibState>& privateVlanLibState,
             const Vek::PtrConst<Vek::Dir>& interfaceInputVlan, bool standbyMode);
  // Withdraws every interface, with its device.
  ~VlanIntfSm() override;

  // The configurations that the deferral machine has released.
  Vek::PtrConst<Interface::VlanIntfConfig> vlanIntfConfigAfterCodef(Lanx::IntfId intfId) const;
  void vlanIntfConfigAfterCodefIs(const Vek::PtrConst<Interface::VlanIntfConfig>& config);
  // Also destroys a kernel device that has no machine behind it, so calling it for an interface
  // that was never released has an effect.
  void vlanIntfConfigAfterCodefDel(Lanx::IntfId intfId);

  // Static, because the reactor gets everything it needs from its two arguments. The library test
  // expects it among the exported symbols.
  static Vek::Ptr<FabricInterfaceReactor> fabricInterfaceReactorFactory(
      const Vek::PtrConst<KernelNetworkInfo::Interface>& fabricInterface, VlanIntfSm* vlanIntfSm);

 private:
  void handleInitialized();
  void handleIntfStatus();
  // The overload with an id takes a missing entry as a removal; the one without an argument calls
  // it for each entry that exists at start-up.
  void handleIntfStatus(Lanx::IntfId intfId);
  void handleIntfStatusLocal();
  void handleIntfStatusLocal(Lanx::IntfId intfId);
  void handleInterfaceByName(const Vek::String8& name);
  void handleInterfaceInputVlan(const Vek::Name& name);
  void handleSecondaryVlan(Bridging::VlanId vlanId);

  // Of the VLAN, and of its secondaries if it is a primary. Nothing in standby.
  void doSyncCpuPort(Bridging::VlanId vlanId);

  TraceNames traceNames() const override { return {"VlanIntfSm", "vlanIntfStatus"}; }
  void doEvaluateInterfaceConfiguration(Lanx::IntfId intfId) override;
  void doSyncQueuedMtu(Lanx::IntfId intfId) override;
  bool retryNeeded(Lanx::IntfId intfId) override;
  void handleTakeover() override;
  Lanx::EthAddr getIntfMacAddr(Lanx::IntfId intfId) const override;
  // Gives a plain pointer that does not keep the status alive, and null if the interface has no
  // machine.
  Interface::EthIntfStatus* intfStatusInUse(Lanx::IntfId intfId) const override;
  // Gives a default-constructed id for a name that is not exactly that of a VLAN device.
  Lanx::IntfId intfIdOfDevice(const Vek::String8& ifName) const override;
  // A name that is no VLAN device counts as present here but as absent in intfPresentInStatus(),
  // so the two are not interchangeable.
  bool intfPresentInConfig(const Vek::String8& ifName) const override;
  bool intfPresentInStatus(const Vek::String8& ifName) const override;
  Vek::Ptr<Interface::IntfStatusLocal> intfStatusLocal(const Vek::String8& ifName) const override;
};

Vek::Ptr<VlanIntfSm> vlanIntfSmFactory(
    Vek::String8 fabricDeviceName, int socketFd, int netlinkFd,
    const Vek::Ptr<KernelOperState::KernelOperStateManager>& kernelOperStateManager,
    const Vek::Ptr<KernelOperState::Root>& kernelOperStateRoot,
    const Vek::Ptr<Bridging::Config>& bridgingConfig,
    const Vek::PtrConst<Bridging::HwCapabilities>& bridgingHwCapabilities,
    const Vek::Ptr<KernelNetNsInfo::Root>& netNsCollection,
    const Vek::PtrConst<Interface::AllIntfNamespaceConfigDir>& allIntfNamespaceConfigDir,
    const Vek::PtrConst<Vek::Clock>& clock, Agent* orvoAgent,
    const Vek::PtrConst<KernelNetworkInfo::Root>& kernelIntfCollection,
    const Vek::Ptr<Interface::VlanIntfStatusDir>& vlanIntfStatusDir,
    const Vek::Ptr<Interface::VlanIntfStatusLocalDir>& vlanIntfStatusLocalDir,
    const Vek::PtrConst<Interface::VlanIntfConfigDir>& vlanIntfConfigDir,
    const Vek::Ptr<DynVlanIntfList>& dynVlanIntfList,
    const Vek::PtrConst<PrivateVlanLib::LibState>& privateVlanLibState,
    const Vek::PtrConst<Vek::Dir>& interfaceInputVlan, bool standbyMode);

}  // namespace Orvo
