#pragma once

#include "vek/Attributes.h"

namespace Stage {

// The stages that one agent takes part in, each with whether it is complete.
class AgentConfig : public Vek::Entity {
  VEK_ENTITY(Stage::AgentConfig, Entity);
  VEK_COLLECTION(Vek::String8, bool, stage, Stage);
};

class ProgressDir : public Vek::Entity {
  VEK_ENTITY(Stage::ProgressDir, Entity);
};

class Status : public Vek::Entity {
  VEK_ENTITY(Stage::Status, Entity);
};

}  // namespace Stage
