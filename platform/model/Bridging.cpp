/*
 * Registers each entity type of model/Bridging.h with the reflection layer, one line per type,
 * under its qualified name.
 */
#include "model/Bridging.h"

#include "vek/Reflection.h"

VEK_REGISTER(Bridging::EthGroup);
VEK_REGISTER(Bridging::SviMappingState);
VEK_REGISTER(Bridging::VlanConfig);
VEK_REGISTER(Bridging::SwitchIntfConfig);
VEK_REGISTER(Bridging::FdbConfig);
VEK_REGISTER(Bridging::Config);
VEK_REGISTER(Bridging::HwCapabilities);
VEK_REGISTER(Bridging::VlanStatus);
VEK_REGISTER(Bridging::VlanStatusDir);
