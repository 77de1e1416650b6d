#pragma once

#include "subintf/SubIntfSm.h"

namespace Orvo {

// One released subinterface: its copy of the configuration, its place under its parent, its status and its
// kernel device. Whatever it takes, its removal gives back.
class SubIntfSm::VekSubIntfConfig : public Vek::Machine {
  VEK_INPUT(Interface::SubIntfConfig, config);
  // All three are there while it is initialized: it gives its device up when one leaves its directory.
  VEK_INPUT(Interface::SubIntfStatus, subIntfStatus);
  VEK_INPUT(Interface::SubIntfStatusLocal, subIntfStatusLocal);
  VEK_INPUT(const Interface::Hardware::SubIntfStatus, subIntfHwStatus);
  // The VLAN id under which its parent counts it, or 0, and whether it had company at the last count.
  VEK_STATE(uint16_t, curVlanId);
  VEK_STATE(bool, invalidCfg);
  VEK_STATE(bool, preparedToDie);
  VEK_STATE(bool, initialized);

  VekSubIntfConfig(Lanx::IntfId intfId, SubIntfSm* subIntfSm);

  Lanx::IntfId intfId() const { return config()->intfId(); }
  Lanx::IntfId parentIntfId() const { return Lanx::SubIntfId::parentIntfIdFromSubIntf(intfId()); }

  // One attempt to set the subinterface up.
  void handleInitialized();
  void doEvaluateInterfaceConfiguration();
  // False asks for a retry.
  bool doEvaluateInterfaceConfigurationWithRetval();
  void handleMtu();

 private:
  struct Decision {
    Interface::IntfOperStatus operStatus;
    bool programInHw = false;
  };

  Lanx::IntfId traceKey() const { return intfId(); }
  void onAdded() override { handleInitialized(); }
  void onRemoved() override { doPrepareToDie(); }

  void handleMacAddr();
  void handleHardwareStatus();
  void handleOperStatusOnStandby();
  void doPrepareToDie();

  void doFindStatusEntries();
  // Whether the directories hold its status, status-local and hardware-status entries.
  bool hasStatusEntries() const;
  void doWithdraw();
  bool isCopied() const;
  void setVlanId(uint16_t vlanId);
  void registeredIs(bool registered);
  int nsSocketFd(const char* operation) const;
  bool isUp() const { return subIntfStatus()->operStatus() == Interface::IntfOperStatus::up; }

  void doSetOperStatus();
  void doClearOperStatus();
  Decision decideOperStatus() const;
  Vek::PtrConst<Interface::IntfStatus> getParentIntfStatus() const;
  void waitsForHardwareIs(bool waits);

  SubIntfSm* subIntfSm_;
  Vek::String8 deviceName_;
};

}  // namespace Orvo
