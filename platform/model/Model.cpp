// Registers the entity types that have no source file of their own.

#include "model/Agent.h"
#include "model/BridgingStatus.h"
#include "model/Errdisable.h"
#include "model/EventMon.h"
#include "model/HardwarePhy.h"
#include "model/LinkFlap.h"
#include "model/Orvo.h"
#include "model/PrivateVlanLib.h"
#include "model/Redundancy.h"
#include "model/Stage.h"
#include "model/UplinkFailureDetection.h"
#include "model/Wup.h"
#include "vek/Reflection.h"

VEK_REGISTER(Agent::StartupModeConfig);
VEK_REGISTER(Agent::StartupModeStatus);
VEK_REGISTER(Agent::StartupConfig);
VEK_REGISTER(Agent::StartupStatus);

VEK_REGISTER(Bridging::FdbStatus);
VEK_REGISTER(Bridging::Status);
VEK_REGISTER(Quill::Bridging::Status);

VEK_REGISTER(Errdisable::CauseStatus);
VEK_REGISTER(Errdisable::CauseGroup);
VEK_REGISTER(Errdisable::Config);
VEK_REGISTER(Errdisable::Status);

VEK_REGISTER(EventMon::TableConfig);
VEK_REGISTER(EventMon::Config);
VEK_REGISTER(EventMon::TableStatus);

VEK_REGISTER(Hardware::Phy::PhyStatus);
VEK_REGISTER(Hardware::Phy::StatusPtrDir);

VEK_REGISTER(LinkFlap::Config);

VEK_REGISTER(Orvo::DynVlanIntfList);
VEK_REGISTER(Orvo::OrvoWupState);

VEK_REGISTER(PrivateVlanLib::PrimaryVlanState);
VEK_REGISTER(PrivateVlanLib::LibState);

VEK_REGISTER(Redundancy::RedundancyStatus);

VEK_REGISTER(Stage::AgentConfig);
VEK_REGISTER(Stage::ProgressDir);
VEK_REGISTER(Stage::Status);

VEK_REGISTER(UplinkFailureDetection::Config);
VEK_REGISTER(UplinkFailureDetection::Status);

VEK_REGISTER(Wup::CliConfig);
VEK_REGISTER(Wup::ClientStatus);
VEK_REGISTER(Wup::WupStatus);
