#pragma once

#include "lanx/EthAddr.h"
#include "lanx/IntfId.h"
#include "lanx/NamespaceName.h"
#include "vek/Attributes.h"

namespace Quill::Interface {

// The agent hands this table on and reads nothing in it.
class AllIntfCounterDir : public Vek::Entity {
  VEK_ENTITY(Quill::Interface::AllIntfCounterDir, Entity);
};

}  // namespace Quill::Interface

namespace Interface {

VEK_ENUM(IntfEnabledState, enabled = 1, shutdown = 2);
VEK_ENUM(ForwardingModel, none = 0, bridged = 1, routed = 5);
VEK_ENUM(IntfOperStatus, up = 1, down = 2, unknown = 4, dormant = 5, lowerLayerDown = 7);
VEK_ENUM(SubIntfEncapType, none = 0, dot1q = 1);
VEK_ENUM(LinkStatus, unknown = 0, down = 1, up = 2);

class IntfConfig : public Vek::Entry<Lanx::IntfId> {
  VEK_ENTITY(Interface::IntfConfig, Entry);
  VEK_KEY(intfId);
  VEK_ATTRIBUTE(IntfEnabledState, enabledStateLocal, EnabledStateLocal, IntfEnabledState::enabled);
  VEK_ATTRIBUTE(uint32_t, mtu, Mtu, 1500);

  bool enabled() const { return enabledStateLocal() == IntfEnabledState::enabled; }
};

class EthIntfConfig : public IntfConfig {
  VEK_ENTITY(Interface::EthIntfConfig, IntfConfig);
  VEK_ATTRIBUTE(Lanx::EthAddr, addr, Addr);
};

class VlanIntfConfig : public EthIntfConfig {
  VEK_ENTITY(Interface::VlanIntfConfig, EthIntfConfig);
  VEK_ATTRIBUTE(bool, autoState, AutoState, true);
  VEK_ATTRIBUTE(Vek::Name, source, Source);
};

class SubIntfConfig : public EthIntfConfig {
  VEK_ENTITY(Interface::SubIntfConfig, EthIntfConfig);
  VEK_ATTRIBUTE(SubIntfEncapType, encapType, EncapType);
  VEK_ATTRIBUTE(uint16_t, vlanId, VlanId);
};

class IntfStatus : public Vek::Entry<Lanx::IntfId> {
  VEK_ENTITY(Interface::IntfStatus, Entry);

  struct OperStatusChange {
    Vek::Seconds time = 0;
    uint32_t count = 0;
    VEK_FIELDS(OperStatusChange, time, count);

    std::string stringValue() const {
      return "{" + std::to_string(time) + ", " + std::to_string(count) + "}";
    }
  };

  VEK_KEY(intfId);
  VEK_REFERENCE(const IntfConfig, intfConfig, IntfConfig);
  VEK_ATTRIBUTE(IntfOperStatus, operStatus, OperStatus, IntfOperStatus::unknown);
  VEK_ATTRIBUTE(OperStatusChange, operStatusChange, OperStatusChange);
  VEK_ATTRIBUTE(ForwardingModel, forwardingModel, ForwardingModel);
  VEK_ATTRIBUTE(uint32_t, mtu, Mtu);
  VEK_ATTRIBUTE(uint32_t, maxMtu, MaxMtu);

  // Writes the operational status and, if that changes it, the time and the count of changes.
  void doChangeOperStatus(IntfOperStatus operStatus);
};

class EthIntfStatus : public IntfStatus {
  VEK_ENTITY(Interface::EthIntfStatus, IntfStatus);
  VEK_ATTRIBUTE(Lanx::EthAddr, addr, Addr);
  VEK_ATTRIBUTE(Lanx::EthAddr, routedAddr, RoutedAddr);
  VEK_ATTRIBUTE(Vek::String8, deviceName, DeviceName);
};

class VlanIntfStatus : public EthIntfStatus {
  VEK_ENTITY(Interface::VlanIntfStatus, EthIntfStatus);
  VEK_ATTRIBUTE(Vek::Name, source, Source);
};

class SubIntfStatus : public EthIntfStatus {
  VEK_ENTITY(Interface::SubIntfStatus, EthIntfStatus);
  VEK_ATTRIBUTE(bool, programInHw, ProgramInHw);
};

class EthPhyIntfStatus : public EthIntfStatus {
  VEK_ENTITY(Interface::EthPhyIntfStatus, EthIntfStatus);
  // Whether the port may be shut down for a reload.
  VEK_ATTRIBUTE(bool, active, Active);
  VEK_ATTRIBUTE(LinkStatus, linkStatus, LinkStatus);
};

// What one cell knows of an interface: the namespace that its kernel device lives in.
class IntfStatusLocal : public Vek::Entry<Lanx::IntfId> {
  VEK_ENTITY(Interface::IntfStatusLocal, Entry);
  VEK_KEY(intfId);
  VEK_ATTRIBUTE(Lanx::NamespaceName, netNsName, NetNsName);
};

class EthIntfStatusLocal : public IntfStatusLocal {
  VEK_ENTITY(Interface::EthIntfStatusLocal, IntfStatusLocal);
};

class VlanIntfStatusLocal : public EthIntfStatusLocal {
  VEK_ENTITY(Interface::VlanIntfStatusLocal, EthIntfStatusLocal);
  VEK_ATTRIBUTE(Vek::Name, source, Source);
};

class SubIntfStatusLocal : public EthIntfStatusLocal {
  VEK_ENTITY(Interface::SubIntfStatusLocal, EthIntfStatusLocal);
};

// The namespace that an interface's kernel device belongs in.
class IntfNamespaceConfig : public Vek::Entry<Lanx::IntfId> {
  VEK_ENTITY(Interface::IntfNamespaceConfig, Entry);
  VEK_KEY(intfId);
  VEK_ATTRIBUTE(Lanx::NamespaceName, netNsName, NetNsName);
};

class AllIntfConfigDir : public Vek::Entity {
  VEK_ENTITY(Interface::AllIntfConfigDir, Entity);
  VEK_ENTITIES(Lanx::IntfId, IntfConfig, intfConfig, IntfConfig);
};

class EthIntfConfigDir : public Vek::Entity {
  VEK_ENTITY(Interface::EthIntfConfigDir, Entity);
  VEK_ENTITIES(Lanx::IntfId, EthIntfConfig, intfConfig, IntfConfig);
};

class AllEthPhyIntfConfigDir : public Vek::Entity {
  VEK_ENTITY(Interface::AllEthPhyIntfConfigDir, Entity);
  VEK_ENTITIES(Lanx::IntfId, EthIntfConfig, intfConfig, IntfConfig);
};

class VlanIntfConfigDir : public Vek::Entity {
  VEK_ENTITY(Interface::VlanIntfConfigDir, Entity);
  VEK_ENTITIES(Lanx::IntfId, VlanIntfConfig, intfConfig, IntfConfig);
};

// Tells a dynamic source which of its VLAN interfaces another configuration overrides.
class VlanIntfConfigErrorDir : public Vek::Entity {
  VEK_ENTITY(Interface::VlanIntfConfigErrorDir, Entity);
  VEK_COLLECTION(Lanx::IntfId, bool, intfConfigError, IntfConfigError);
};

class SubIntfConfigDir : public Vek::Entity {
  VEK_ENTITY(Interface::SubIntfConfigDir, Entity);
  VEK_ENTITIES(Lanx::IntfId, SubIntfConfig, intfConfig, IntfConfig);
};

class AllIntfStatusDir : public Vek::Entity {
  VEK_ENTITY(Interface::AllIntfStatusDir, Entity);
  VEK_ENTITIES(Lanx::IntfId, IntfStatus, intfStatus, IntfStatus);
};

class EthIntfStatusDir : public Vek::Entity {
  VEK_ENTITY(Interface::EthIntfStatusDir, Entity);
  VEK_ENTITIES(Lanx::IntfId, EthIntfStatus, intfStatus, IntfStatus);
};

class AllEthPhyIntfStatusDir : public Vek::Entity {
  VEK_ENTITY(Interface::AllEthPhyIntfStatusDir, Entity);
  VEK_ENTITIES(Lanx::IntfId, EthPhyIntfStatus, intfStatus, IntfStatus);
};

class VlanIntfStatusDir : public Vek::Entity {
  VEK_ENTITY(Interface::VlanIntfStatusDir, Entity);
  VEK_ENTITIES(Lanx::IntfId, VlanIntfStatus, intfStatus, IntfStatus);
};

class SubIntfStatusDir : public Vek::Entity {
  VEK_ENTITY(Interface::SubIntfStatusDir, Entity);
  VEK_ENTITIES(Lanx::IntfId, SubIntfStatus, intfStatus, IntfStatus);
  VEK_REFERENCE(const Quill::Interface::AllIntfCounterDir, intfCounterDir, IntfCounterDir);
  VEK_ATTRIBUTE(Vek::String8, intfCounterDirPath, IntfCounterDirPath);
};

class VlanIntfStatusLocalDir : public Vek::Entity {
  VEK_ENTITY(Interface::VlanIntfStatusLocalDir, Entity);
  VEK_ENTITIES(Lanx::IntfId, VlanIntfStatusLocal, intfStatusLocal, IntfStatusLocal);
};

class SubIntfStatusLocalDir : public Vek::Entity {
  VEK_ENTITY(Interface::SubIntfStatusLocalDir, Entity);
  VEK_ENTITIES(Lanx::IntfId, SubIntfStatusLocal, intfStatusLocal, IntfStatusLocal);
};

class AllIntfNamespaceConfigDir : public Vek::Entity {
  VEK_ENTITY(Interface::AllIntfNamespaceConfigDir, Entity);
  VEK_ENTITIES(Lanx::IntfId, IntfNamespaceConfig, intfNamespaceConfig, IntfNamespaceConfig);
};

class AllVlanIntfAutoState : public Vek::Entity {
  VEK_ENTITY(Interface::AllVlanIntfAutoState, Entity);
  VEK_ATTRIBUTE(bool, autoState, AutoState, true);
};

// The agent mounts these four and reads nothing in them.

class GlobalIntfConfig : public Vek::Entity {
  VEK_ENTITY(Interface::GlobalIntfConfig, Entity);
};

class HwStatus : public Vek::Entity {
  VEK_ENTITY(Interface::HwStatus, Entity);
};

class AllEthIntfCounterPtrDir : public Vek::Entity {
  VEK_ENTITY(Interface::AllEthIntfCounterPtrDir, Entity);
};

class EthPhyIntfGlobalDefaultConfigDir : public Vek::Entity {
  VEK_ENTITY(Interface::EthPhyIntfGlobalDefaultConfigDir, Entity);
};

namespace Input {

// A MAC address that another agent offers to the VLAN interfaces marked true.
class VlanIntfAddr : public Vek::Entity {
  VEK_ENTITY(Interface::Input::VlanIntfAddr, Entity);
  VEK_ATTRIBUTE(Lanx::EthAddr, macAddr, MacAddr);
  VEK_COLLECTION(Lanx::IntfId, bool, vlanIntf, VlanIntf);
};

}  // namespace Input

namespace Hardware {

class Capability : public Vek::Entity {
  VEK_ENTITY(Interface::Hardware::Capability, Entity);
  VEK_ATTRIBUTE(bool, subintfSupported, SubintfSupported);
};

class SubIntfStatus : public Vek::Entry<Lanx::IntfId> {
  VEK_ENTITY(Interface::Hardware::SubIntfStatus, Entry);
  VEK_KEY(intfId);
  VEK_ATTRIBUTE(bool, hardwareSuccess, HardwareSuccess);
};

class SubIntfStatusDir : public Vek::Entity {
  VEK_ENTITY(Interface::Hardware::SubIntfStatusDir, Entity);
  VEK_ENTITIES(Lanx::IntfId, SubIntfStatus, intfStatus, IntfStatus);
};

}  // namespace Hardware
}  // namespace Interface
