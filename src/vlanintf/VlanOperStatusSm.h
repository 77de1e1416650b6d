/*
 * Declares the machine that derives the operational status of VLAN interfaces and writes it into
 * their status entries, together with the Root entity that owns it. The machine's children and
 * input reactions trigger the work, and doSetOperStatus() is where they meet.
 */
#pragma once

#include "model/Bridging.h"
#include "model/Orvo.h"
#include "model/PrivateVlanLib.h"
#include "vek/Dir.h"
#include "vek/Machine.h"

namespace VlanOperStatus {

Vek::String8 vlanIntfNameFromVlanId(Bridging::VlanId vlanId);

// Keeps the operational status of every VLAN interface that has a status entry.
class VlanOperStatusSm : public Vek::Machine {
  class VekVlanIntfStatus;
  class VekVlanStatus;
  class VekVlanIntfConfig;

  VEK_INPUT(Interface::VlanIntfStatusDir, vlanIntfStatusDir);
  VEK_CHILDREN(Lanx::IntfId, VekVlanIntfStatus, vlanIntfStatus);
  // The one input that may be null; see decideOperStatus() for the result in that case.
  VEK_INPUT(const Bridging::VlanStatusDir, vlanStatusDir);
  VEK_CHILDREN(Bridging::VlanId, VekVlanStatus, vlanStatus);
  VEK_INPUT(const Interface::VlanIntfConfigDir, vlanIntfConfigDir);
  VEK_INPUT(Vek::Dir, dynVlanIntfDir);
  VEK_INPUT(const Orvo::DynVlanIntfList, dynVlanIntfList);
  VEK_INPUT(const PrivateVlanLib::LibState, privateVlanLibState);
  // Holds static and dynamic configurations alike under the interface id, so an interface that has
  // both still gets one child.
  VEK_CHILDREN(Lanx::IntfId, VekVlanIntfConfig, vlanIntfConfig);
  VEK_INPUT(const Interface::AllVlanIntfAutoState, allVlanIntfAutoState);
  // False while the constructor runs. doSetOperStatus() returns early until it is set, and
  // doSyncOperStatus() asserts it.
  VEK_STATE(bool, initialized);

  VlanOperStatusSm(const Vek::Ptr<Interface::VlanIntfStatusDir>& vlanIntfStatusDir,
                   const Vek::PtrConst<Bridging::VlanStatusDir>& vlanStatusDir,
                   const Vek::PtrConst<Interface::VlanIntfConfigDir>& vlanIntfConfigDir,
                   const Vek::Ptr<Vek::Dir>& dynVlanIntfDir,
                   const Vek::PtrConst<Orvo::DynVlanIntfList>& dynVlanIntfList,
                   const Vek::PtrConst<PrivateVlanLib::LibState>& privateVlanLibState,
                   const Vek::PtrConst<Interface::AllVlanIntfAutoState>& allVlanIntfAutoState);

 private:
  void handleInitialized();
  void handleVlanIntfConfig();
  void handleVlanIntfConfig(Lanx::IntfId intfId);
  void handleVlanStatus(Bridging::VlanId vlanId);
  void handleSecondaryVlan(Bridging::VlanId vlanId);

  void doSyncOperStatus();
  void doSetOperStatus(Lanx::IntfId intfId);
  Interface::IntfOperStatus decideOperStatus(const Interface::VlanIntfStatus& status,
                                             Bridging::VlanId vlanId) const;
  // True if the VLAN has a port besides Cpu; a VLAN without a status entry gives false.
  bool vlanForwardable(Bridging::VlanId vlanId) const;
};

class Root : public Vek::Entity {
  VEK_ENTITY(VlanOperStatus::Root, Entity);
  VEK_OWNED(VlanOperStatusSm, vlanOperStatusSm);
};

// Sets nothing but the name, so the machine has to be put into the new Root separately.
Vek::Ptr<Root> rootFactory(Vek::Name name);

}  // namespace VlanOperStatus
