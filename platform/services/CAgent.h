#pragma once

#include <stdexcept>

#include "model/Redundancy.h"
#include "zerith/EntityManager.h"

namespace AgentBase {

// An agent cannot start on the state that it was given. The text says what to change.
class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The base of every agent. Its host calls doConnect, doInit and doMountsComplete, once each and in that
// order; doMountsComplete may throw StartupError.
class CAgent : public Zerith::Mounter {
  VEK_ENTITY(AgentBase::CAgent, Mounter);
  VEK_REFERENCE(Zerith::EntityManager, entityManager, EntityManager);
  VEK_ATTRIBUTE(Vek::String8, cellPath, CellPath);
  VEK_REFERENCE(const Redundancy::RedundancyStatus, redundancyStatus, RedundancyStatus);

  // Joins the agent to a state database, and mounts what every agent needs.
  void doConnect(const Vek::Ptr<Zerith::EntityManager>& entityManager);

  virtual void doInit() {}
  virtual void doStage(const Vek::String8& /*stageClass*/, const Vek::String8& /*stage*/) {}
};

}  // namespace AgentBase
