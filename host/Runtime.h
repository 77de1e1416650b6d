#pragma once

#include "host/Json.h"
#include "services/CAgent.h"
#include "zerith/AttrLog.h"

namespace Host {

// One agent with its state database and its attribute log.
class Runtime {
 public:
  static constexpr const char* agentName = "Orvo";

  // Has the agent mount its entities.
  explicit Runtime(Vek::Ptr<AgentBase::CAgent> agent);

  AgentBase::CAgent& agent() const { return *agent_; }
  Zerith::EntityManager& entityManager() const { return *entityManager_; }
  // From the start on.
  Zerith::AttrLog& attrLog() const { return *attrLog_; }

  // Checks the patch whole, then applies it. Throws Refusal.
  void patch(const Json& json);
  // Sets the agent to work on the state as it stands. Throws AgentBase::StartupError.
  void start();

  // These run the event loop, for as long as the log's reader takes.
  void settle();
  void advance(Vek::Seconds duration);
  void awaitRoomInLog();

 private:
  Vek::Ptr<Zerith::EntityManager> entityManager_ = Vek::make<Zerith::EntityManager>();
  Vek::Ptr<AgentBase::CAgent> agent_;
  Vek::Ptr<Zerith::AttrLog> attrLog_;  // It goes first: a teardown is not logged.
};

}  // namespace Host
