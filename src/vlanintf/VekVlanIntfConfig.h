#pragma once

#include "vlanintf/VlanIntfSm.h"

namespace Orvo {

// One released VLAN interface. It keeps the "Cpu" port in step with its configuration, and the interface's
// device for as long as another agent keeps its two status entries; it takes both away when it is removed.
class VlanIntfSm::VekVlanIntfConfig : public Vek::Machine {
  VEK_INPUT(const Interface::VlanIntfConfig, config);
  VEK_INPUT(Interface::VlanIntfStatus, vlanIntfStatus);
  VEK_INPUT(Interface::VlanIntfStatusLocal, vlanIntfStatusLocal);
  VEK_STATE(bool, initialized);

  VekVlanIntfConfig(const Vek::PtrConst<Interface::VlanIntfConfig>& config, VlanIntfSm* vlanIntfSm);

  void handleInitialized();
  void handleIntfStatusChanged();
  void handleIntfStatusLocalChanged();
  void handleMacAddr();
  void handleMtu();
  // Up while it is enabled and its VLAN is no private-VLAN secondary.
  void doSyncUpOrDown();

  void doEvaluateInterfaceConfiguration();
  // False asks for a retry.
  bool doEvaluateInterfaceConfigurationWithRetval();

 private:
  Lanx::IntfId intfId() const { return config()->intfId(); }
  Lanx::IntfId traceKey() const { return intfId(); }
  Bridging::VlanId vlanId() const { return Bridging::VlanId(Lanx::VlanIntfId::vlanId(intfId())); }

  void onRemoved() override { doPrepareToDie(); }
  void doPrepareToDie();

  void maybeInitialize();
  bool adoptStatusEntries();
  // Whether the entry is there and marked with the configuration's source.
  template <class Entry>
  bool isOurs(const Entry* entry) const;
  void doWithdraw();
  void handleEnabled();
  int nsSocketFd(const char* operation) const;

  // The entries in the directories, which count only once they are marked with the configuration's source.
  Vek::Reactor<Interface::VlanIntfStatus> offeredStatus_{this};
  Vek::Reactor<Interface::VlanIntfStatusLocal> offeredStatusLocal_{this};

  VlanIntfSm* vlanIntfSm_;
  Vek::String8 deviceName_;  // Empty until it is first initialized.
  bool preparedToDie_ = false;
  bool operational_ = false;  // The device has been ready for traffic at least once.
};

}  // namespace Orvo
