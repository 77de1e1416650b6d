/*
 * Tests the agent's check of whether its attribute log can take more, by stalling the log's
 * reader, filling the log and then calling isAttrLogReady(). The tests cover how often the socket
 * is measured, the exact threshold and an agent without a socket.
 */
#include <gmock/gmock.h>
#include <sys/socket.h>

#include "agent/Agent.h"
#include "host/Runtime.h"
#include "model/Wup.h"
#include "support/Switch.h"

namespace Testing {
namespace {

// Each toggle of one attribute adds to the log, which nobody drains while it is stalled.
void fillLog(Switch& sw) {
  sw.logStalledIs(true);
  const auto status = sw.entity<Wup::ClientStatus>("wup/status/errdisableNotconnectIntfsStatus");
  while (sw.runtime().attrLog().backlog() < 1000000) status->doneIs(!status->done());
}

TEST(AttrLogGate, MeasuresTheRealSocketAtEvery25thCallUntilItIsFull) {
  Switch sw;
  Orvo::Agent& agent = sw.agent();
  int size = 0;
  socklen_t length = sizeof size;
  ASSERT_EQ(getsockopt(agent.attrLogSockFd(), SOL_SOCKET, SO_SNDBUF, &size, &length), 0);
  EXPECT_EQ(agent.attrLogKernBufferThreshold(), size / 2);
  // A countdown of 1 makes the next call measure, after which 25 calls pass until the next
  // measurement.
  agent.iterUntilBufferCheckIs(1);
  EXPECT_TRUE(agent.isAttrLogReady());
  EXPECT_EQ(agent.attrLogKernBufferUsage(), 0);

  fillLog(sw);
  // Calls 1 to 24 still answer from the measurement made before the log was filled.
  for (int call = 1; call < 25; ++call) ASSERT_TRUE(agent.isAttrLogReady()) << call;
  EXPECT_FALSE(agent.isAttrLogReady());
  EXPECT_FALSE(agent.isAttrLogReady());
  EXPECT_EQ(agent.attrLogAboveThresholdCount(), 2);

  sw.logStalledIs(false);
  EXPECT_TRUE(agent.isAttrLogReady());
}

TEST(AttrLogGate, IsOpenAtTheThresholdAndClosedAboveIt) {
  Switch sw;
  Orvo::Agent& agent = sw.agent();
  fillLog(sw);
  agent.iterUntilBufferCheckIs(1);
  ASSERT_FALSE(agent.isAttrLogReady());
  agent.attrLogKernBufferThresholdIs(agent.attrLogKernBufferUsage() - 1);
  EXPECT_FALSE(agent.isAttrLogReady());
  // Usage equal to the threshold still counts as ready; one line up, usage was one above it.
  agent.attrLogKernBufferThresholdIs(agent.attrLogKernBufferUsage());
  EXPECT_TRUE(agent.isAttrLogReady());
}

TEST(AttrLogGate, WithoutASocketIsOpenAndItsCountdownStopsAtZero) {
  const auto agent = Orvo::agentFactory("Orvo");
  // With 100 calls, a countdown that did not stop would have gone well below zero.
  for (int call = 0; call < 100; ++call) ASSERT_TRUE(agent->isAttrLogReady());
  EXPECT_EQ(agent->iterUntilBufferCheck(), 0);
}

}  // namespace
}  // namespace Testing
