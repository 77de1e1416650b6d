#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <set>

#include "kernel/VlanDevice.h"
#include "kernel/VlanIdIndex.h"
#include "model/Bridging.h"
#include "model/Interface.h"
#include "services/KernelNetNsInfo.h"
#include "services/KernelOperState.h"
#include "vek/FileDescriptor.h"
#include "vek/Machine.h"

namespace Orvo {

class Agent;

// The base of the VLAN-interface and subinterface machines. It gives each interface that a subclass evaluates
// its kernel VLAN device, with the right VLAN id, base device, namespace and address, and deletes the devices
// that nothing wants. A device that is right is never touched.
class VlanIntfCommon : public Vek::Machine {
 public:
  // What an interface waits for in the work queue. An evaluation ends with the MTU, so it covers the other.
  enum class QueuedWork : uint8_t { mtu, evaluation };

  VEK_INPUT(Bridging::Config, bridgingConfig);
  VEK_INPUT(const Bridging::HwCapabilities, bridgingHwCapabilities);
  VEK_STATE(bool, initialized);
  VEK_STATE(bool, fabricUp);
  // Whether the last evaluation left the device as it is wanted.
  VEK_STATE(bool, continueProcessing);
  // The devices that this machine made or adopted. It configures no others.
  VEK_TABLE(Vek::String8, uint16_t, deviceVlanId);
  // The interfaces that the subclass has set up; those that wait for the work queue; those that failed.
  VEK_TABLE(Lanx::IntfId, bool, intf);
  VEK_TABLE(Lanx::IntfId, QueuedWork, intfBackLog);
  VEK_TABLE(Lanx::IntfId, bool, retryIntfCollection);
  VEK_STATE(Lanx::IntfId, retryBookmark);

  static constexpr int noSocket = -1;
  // How long the work queue, and the deferral machine before it, hold the event loop at a time.
  static constexpr Vek::Seconds timeSlice = 0.1;

  VlanIntfCommon(Vek::String8 fabricDeviceName, int socketFd, int netlinkFd,
                 const Vek::Ptr<KernelOperState::KernelOperStateManager>& kernelOperStateManager,
                 const Vek::Ptr<KernelOperState::Root>& kernelOperStateRoot,
                 const Vek::Ptr<Bridging::Config>& bridgingConfig,
                 const Vek::PtrConst<Bridging::HwCapabilities>& bridgingHwCapabilities,
                 const Vek::Ptr<KernelNetNsInfo::Root>& netNsCollection,
                 const Vek::PtrConst<Interface::AllIntfNamespaceConfigDir>& allIntfNamespaceConfigDir,
                 const Vek::PtrConst<Vek::Clock>& clock, Agent* orvoAgent, bool standbyMode);

  const Vek::String8& fabricDeviceName() const { return fabricDeviceName_; }
  int socketFd() const { return socketFd_; }
  KernelOperState::Root* kernelOperStateRoot() const { return kernelOperStateRoot_.get(); }
  Agent* orvoAgent() const { return orvoAgent_; }

  // In standby the devices are kept all the same, but no interface status is written.
  bool isStandbyMode() const { return standbyMode_; }
  void standbyModeIs(bool standbyMode);
  // Devices get their address only once the bridge has one, and may come up only when this holds too.
  bool hasBridgeMacAddr() const { return !bridgingConfig()->bridgeMacAddr().isZero(); }
  bool isReadyForTraffic() const { return fabricUp() && hasBridgeMacAddr(); }

  // Puts one interface, or all of `intf`, into the work queue and arms its clock.
  void queueIntf(Lanx::IntfId intfId);
  void evaluateInterfaceConfiguration();
  // The same for the MTU alone, as when a base device's MTU changes.
  void queueMtu(Lanx::IntfId intfId);
  void queueAllMtus();
  void addIntfToRetryCollection(Lanx::IntfId intfId, const Vek::String8& deviceName);

  // Creates, adopts, moves or rebuilds the device, or deletes it for VLAN id 0, and sets continueProcessing.
  // False asks for a retry. An interface whose VLAN id another of this machine's devices holds needs none:
  // it is queued when that device goes.
  bool doEvaluateInterfaceConfigurationWithRetval(
      bool initialized, bool preparedToDie, Lanx::IntfId intfId, uint16_t vlanId,
      const Vek::String8& baseDeviceName, const Vek::String8& deviceName, const Vek::String8& name,
      const Vek::Ptr<Interface::EthIntfStatus>& intfStatus,
      const Vek::Ptr<Interface::EthIntfStatusLocal>& intfStatusLocal);
  // Also true of a device that an earlier run left.
  bool hasKernelDevice(Lanx::IntfId intfId) const { return intfNamespace_.contains(intfId); }
  // The interface whose device carries the VLAN id and has a name with that prefix; empty if there is none.
  Lanx::IntfId holderOfVlanId(uint16_t vlanId, const Vek::String8& namePrefix) const;
  // Deletes the interface's device wherever it lives, also one that an earlier run left. `statusLocal` may be
  // null.
  void doDestroyVlanDevice(const Vek::String8& name, const Vek::Ptr<Interface::IntfStatusLocal>& statusLocal);
  // For an interface that goes away: takes it out of `intf` and of every queue. Its device stays.
  void forgetIntf(Lanx::IntfId intfId);
  // A status entry names the interface's device only while there is one. `status` may be null.
  void clearDeviceName(Interface::EthIntfStatus* status) const;

  void handleMacAddr(bool initialized, Lanx::IntfId intfId, const Vek::String8& deviceName);
  // Ends the process on any failure but a missing device or a base device that is down.
  void setInterfaceUpOrDown(const Vek::String8& name, bool up, int fd);
  // For a device that may be gone, or may be stuck where it is because its namespace is missing.
  void maybeSetDeviceDown(const Vek::String8& name);
  // `baseMtu` is that of the device's base device, or 0 while there is none.
  void doSyncMtu(const Vek::String8& deviceName, uint32_t baseMtu, const Interface::IntfConfig& config,
                 Interface::IntfStatus& status, const Interface::IntfStatusLocal& statusLocal, int fd);
  // Writes the hardware's limit into the status, except in standby.
  void doSyncMaxMtu(Interface::IntfStatus& status) const;

  // The socket of the namespace that the interface's device lives in, whatever others wrote into the entry.
  int nsSocketFdFromIntfStatusLocal(const Vek::PtrConst<Interface::IntfStatusLocal>& isl) const;
  int deviceSocketFd(Lanx::IntfId intfId) const;
  int nsSocketFd(const Lanx::NamespaceName& name) const;
  // How many of this machine's devices live in a namespace other than the default one.
  int32_t nsIntfRefcount(const Lanx::NamespaceName& name) const;

 protected:
  // How the shared traces name the subclass and its status entries: "VlanIntfSm", "vlanIntfStatus".
  struct TraceNames {
    const char* machine;
    const char* status;
  };

  // The first step of a subclass's start-up, as soon as its hooks can answer: sets `initialized`, sweeps and
  // counts the devices of an earlier run, and arms the work queue's clock.
  void doInitKernelDevices();
  void armIntfConfigClock() { intfConfigClock_.timeMinIs(Vek::asSoonAsPossible); }

  virtual TraceNames traceNames() const = 0;
  // Evaluates the interface now, and asks for a retry if that fails.
  virtual void doEvaluateInterfaceConfiguration(Lanx::IntfId intfId) = 0;
  // The interface's turn in the work queue.
  virtual void doEvaluateQueuedIntf(Lanx::IntfId intfId) { doEvaluateInterfaceConfiguration(intfId); }
  // Its turn when only its MTU waits: the device gets the configured MTU as far as its base allows.
  virtual void doSyncQueuedMtu(Lanx::IntfId intfId) = 0;
  // Evaluates the interface once more; true keeps it waiting for another retry.
  virtual bool retryNeeded(Lanx::IntfId intfId) = 0;
  // Standby has ended.
  virtual void handleTakeover() = 0;
  // Not zero while the bridge has an address.
  virtual Lanx::EthAddr getIntfMacAddr(Lanx::IntfId intfId) const = 0;
  // The status entry that the interface was set up with, or null.
  virtual Interface::EthIntfStatus* intfStatusInUse(Lanx::IntfId intfId) const = 0;

  // The interface whose device has exactly this name; empty for a name that the subclass never gives.
  virtual Lanx::IntfId intfIdOfDevice(const Vek::String8& ifName) const = 0;
  // What the sweep asks. A device of another kind counts as configured and as having no status.
  virtual bool intfPresentInConfig(const Vek::String8& ifName) const = 0;
  virtual bool intfPresentInStatus(const Vek::String8& ifName) const = 0;
  virtual Vek::Ptr<Interface::IntfStatusLocal> intfStatusLocal(const Vek::String8& ifName) const = 0;

 private:
  class VekIntfNamespaceConfig;

  // A namespace in use. Its socket keeps it alive, also after it has lost its name.
  struct Namespace {
    Vek::FileDescriptor socket;
    ino_t identity = 0;
    int32_t intfRefcount = 0;
  };

  // The device that an interface is to have.
  struct WantedDevice {
    Lanx::IntfId intfId;
    uint16_t vlanId;
    const Vek::String8& base;
    const Vek::String8& name;
    Lanx::NamespaceName ns;
  };

  void handleStandbyMode();
  void handleBridgeMacAddr();
  void handleBridgingMaxFrameSize();

  void handleIntfConfigClock();
  void handleClock();
  void doRetryEvaluateIntfConfiguration();

  bool doPlaceDevice(const WantedDevice& device, const Vek::Ptr<Interface::IntfStatusLocal>& statusLocal);
  bool handleNoSocket(const Lanx::NamespaceName& dstNs) const;
  void traceSourceNamespace(const Interface::IntfStatusLocal& statusLocal) const;
  bool handleCreateFailure(const WantedDevice& device, VlanCreateStatus status);
  void doPublishDevice(const WantedDevice& device, Interface::EthIntfStatus& intfStatus);

  VlanCreateStatus doCreateVlanDevice(const WantedDevice& device);
  VlanCreateStatus createOrAdopt(const WantedDevice& device);
  bool isVlanIdHeldBySibling(const WantedDevice& device) const;
  void forgetDevice(const Vek::String8& name);
  void setIntfAddr(Lanx::IntfId intfId, const Lanx::EthAddr& intfMacAddr);

  void doRemoveUnneededVlanNetworkDevices(int fd, const Lanx::NamespaceName& ns);
  bool maybeRemoveDevice(const Vek::String8& name, int fd, const Lanx::NamespaceName& ns);
  bool holdsDevicesOfOurs(const Lanx::NamespaceName& ns) const;

  void doInitIntfNamespaceConfig();
  void handleIntfNamespaceConfig(Lanx::IntfId intfId);
  Lanx::NamespaceName configuredNamespace(Lanx::IntfId intfId) const;

  void handleNsByName();
  void handleNsByName(const Lanx::NamespaceName& name);
  bool namespaceExists(const Lanx::NamespaceName& name) const;
  void prepNs(const Lanx::NamespaceName& dstNs);
  bool isInUse(ino_t identity) const;
  void doAbandonNamespace(const Lanx::NamespaceName& name);
  void intfNamespaceIs(Lanx::IntfId intfId, const Lanx::NamespaceName& name);
  void intfNamespaceDel(Lanx::IntfId intfId);
  void setIntfStatusLocalNetNsName(const Vek::Ptr<Interface::IntfStatusLocal>& intfStatusLocal,
                                   const Lanx::NamespaceName& nsName);
  static const Lanx::NamespaceName& orDefault(const Lanx::NamespaceName& name) {
    return name.empty() ? Lanx::DEFAULT_NS : name;
  }

  Vek::String8 fabricDeviceName_;
  int socketFd_;
  int netlinkFd_;
  Vek::Ptr<KernelOperState::KernelOperStateManager> kernelOperStateManager_;
  Vek::Ptr<KernelOperState::Root> kernelOperStateRoot_;
  Agent* orvoAgent_;
  bool standbyMode_;
  bool maxFrameSizeIsPending_ = false;  // It changed during standby.

  Vek::Reactor<const KernelNetNsInfo::Root> netNsCollection_{this};
  Vek::Reactor<const Interface::AllIntfNamespaceConfigDir> allIntfNamespaceConfigDir_{this};
  Vek::Children<Lanx::IntfId, VekIntfNamespaceConfig> intfNamespaceConfig_{this};
  Vek::ClockReactor intfConfigClock_{this};
  Vek::ClockReactor clock_{this};

  // Where each device lives. Others can write a status-local entry, so that is told but never believed.
  Vek::OrderedMap<Lanx::IntfId, Lanx::NamespaceName> intfNamespace_;
  std::map<Lanx::NamespaceName, Namespace> namespaces_;  // All but the default one.
  // By device name. The devices of an earlier run count before they are adopted.
  VlanIdIndex<Vek::String8> heldVlanId_;
  VlanIdIndex<Lanx::IntfId> awaitedVlanId_;
  std::set<Lanx::IntfId> unnameableIntfs_;
};

// A base on its own, which handles no interface.
Vek::Ptr<VlanIntfCommon> vlanIntfCommonFactory(
    Vek::String8 fabricDeviceName, int socketFd, int netlinkFd,
    const Vek::Ptr<KernelOperState::KernelOperStateManager>& kernelOperStateManager,
    const Vek::Ptr<KernelOperState::Root>& kernelOperStateRoot,
    const Vek::Ptr<Bridging::Config>& bridgingConfig,
    const Vek::PtrConst<Bridging::HwCapabilities>& bridgingHwCapabilities,
    const Vek::Ptr<KernelNetNsInfo::Root>& netNsCollection,
    const Vek::PtrConst<Interface::AllIntfNamespaceConfigDir>& allIntfNamespaceConfigDir,
    const Vek::PtrConst<Vek::Clock>& clock, Agent* orvoAgent);

}  // namespace Orvo
