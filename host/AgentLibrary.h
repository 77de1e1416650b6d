#pragma once

#include <optional>
#include <string>

#include "services/CAgent.h"

namespace Host {

// Loads an agent's library for good, by default the one of the host's own build, and has it make its agent.
// Throws Refusal.
Vek::Ptr<AgentBase::CAgent> loadAgent(const std::optional<std::string>& library, const Vek::Name& name);

}  // namespace Host
