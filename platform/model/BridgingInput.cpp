/*
 * Registers each entity type of model/BridgingInput.h with the reflection layer; the last two
 * belong to Bridging itself, not to Bridging::Input, and are named accordingly.
 */
#include "model/BridgingInput.h"

#include "vek/Reflection.h"

VEK_REGISTER(Bridging::Input::VlanConfig);
VEK_REGISTER(Bridging::Input::SwitchIntfConfig);
VEK_REGISTER(Bridging::Input::FdbConfig);
VEK_REGISTER(Bridging::Input::Config);
VEK_REGISTER(Bridging::Input::CliConfig);
VEK_REGISTER(Bridging::Input::VlanIdSet);
VEK_REGISTER(Bridging::Input::TrunkGroup);
VEK_REGISTER(Bridging::Input::AllowedVlans);
VEK_REGISTER(Bridging::Input::DynVlanSrc);
VEK_REGISTER(Bridging::Input::DynVlanSrcTable);
VEK_REGISTER(Bridging::SwitchIntfConfigDir);
VEK_REGISTER(Bridging::FdbConfigDir);
