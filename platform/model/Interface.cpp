#include "model/Interface.h"

#include "vek/Clock.h"
#include "vek/Reflection.h"

VEK_REGISTER(Quill::Interface::AllIntfCounterDir);

VEK_REGISTER(Interface::IntfConfig);
VEK_REGISTER(Interface::EthIntfConfig);
VEK_REGISTER(Interface::VlanIntfConfig);
VEK_REGISTER(Interface::SubIntfConfig);
VEK_REGISTER(Interface::IntfStatus);
VEK_REGISTER(Interface::EthIntfStatus);
VEK_REGISTER(Interface::VlanIntfStatus);
VEK_REGISTER(Interface::SubIntfStatus);
VEK_REGISTER(Interface::EthPhyIntfStatus);
VEK_REGISTER(Interface::IntfStatusLocal);
VEK_REGISTER(Interface::EthIntfStatusLocal);
VEK_REGISTER(Interface::VlanIntfStatusLocal);
VEK_REGISTER(Interface::SubIntfStatusLocal);
VEK_REGISTER(Interface::IntfNamespaceConfig);
VEK_REGISTER(Interface::AllIntfConfigDir);
VEK_REGISTER(Interface::EthIntfConfigDir);
VEK_REGISTER(Interface::AllEthPhyIntfConfigDir);
VEK_REGISTER(Interface::VlanIntfConfigDir);
VEK_REGISTER(Interface::VlanIntfConfigErrorDir);
VEK_REGISTER(Interface::SubIntfConfigDir);
VEK_REGISTER(Interface::AllIntfStatusDir);
VEK_REGISTER(Interface::EthIntfStatusDir);
VEK_REGISTER(Interface::AllEthPhyIntfStatusDir);
VEK_REGISTER(Interface::VlanIntfStatusDir);
VEK_REGISTER(Interface::SubIntfStatusDir);
VEK_REGISTER(Interface::VlanIntfStatusLocalDir);
VEK_REGISTER(Interface::SubIntfStatusLocalDir);
VEK_REGISTER(Interface::AllIntfNamespaceConfigDir);
VEK_REGISTER(Interface::AllVlanIntfAutoState);
VEK_REGISTER(Interface::GlobalIntfConfig);
VEK_REGISTER(Interface::HwStatus);
VEK_REGISTER(Interface::AllEthIntfCounterPtrDir);
VEK_REGISTER(Interface::EthPhyIntfGlobalDefaultConfigDir);
VEK_REGISTER(Interface::Input::VlanIntfAddr);
VEK_REGISTER(Interface::Hardware::Capability);
VEK_REGISTER(Interface::Hardware::SubIntfStatus);
VEK_REGISTER(Interface::Hardware::SubIntfStatusDir);

void Interface::IntfStatus::doChangeOperStatus(IntfOperStatus operStatus) {
  if (operStatus == operStatus_) return;
  operStatusIs(operStatus);
  operStatusChangeIs({.time = Vek::now(), .count = operStatusChange().count + 1});
}
