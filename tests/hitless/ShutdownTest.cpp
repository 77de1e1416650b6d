/*
 * Checks the shutdown of idle ports before a reload, inside the test process. Ports and PHYs are
 * set up by patches, then the request arrives; the tests watch which ports are listed under the
 * cause and when the client status turns to done, which waits for the PHYs of those ports.
 */
#include <gmock/gmock.h>

#include "Reload.h"
#include "agent/Agent.h"
#include "hitless/WupShutdownSm.h"

namespace Testing {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

bool isDone(const Switch& sw) { return sw.get(clientStatusPath, "done"); }

TEST(Shutdown, LeavesAloneWhatIsNotAnEnabledPortWithoutALink) {
  const std::pair<const char*, PatchText> cases[] = {
      {"connected", idlePort("Ethernet1", {{"linkStatus", "up"}})},
      {"link unknown", idlePort("Ethernet1", {{"linkStatus", "unknown"}})},
      {"not active", idlePort("Ethernet1", {{"active", false}})},
      {"shut down", idlePort("Ethernet1", Json::object(), {{"enabledStateLocal", "shutdown"}})},
      {"no configuration", idlePort("Ethernet1", {{"intfConfig", nullptr}})},
      {"no interface status", phyState("Ethernet1", "running")},
  };
  for (const auto& [name, port] : cases) {
    SCOPED_TRACE(name);
    Switch sw(port);
    EXPECT_FALSE(isDone(sw));
    sw.write(shutdownRequest());
    EXPECT_THAT(portsOf(sw.get(causePath)), IsEmpty());
    // With no port to shut down there is no PHY to wait for, so the request is done as soon as it
    // is written.
    EXPECT_TRUE(isDone(sw));
  }
}

TEST(Shutdown, WaitsForTheLastPhyEvenIfTheFirstIsDisabledAlready) {
  Switch sw(idlePort("Ethernet1"));
  sw.write(idlePort("Ethernet2"));
  sw.write(phyState("Ethernet1", "disabled"));

  sw.write(shutdownRequest());
  // A PHY that reports some other state does not count as disabled.
  sw.write(phyState("Ethernet2", "running"));
  EXPECT_FALSE(isDone(sw));
  sw.write(phyState("Ethernet2", "disabled"));
  EXPECT_TRUE(isDone(sw));

  // Withdrawing the request undoes nothing: the ports stay down and the status stays done.
  sw.patch(shutdownRequest(false));
  EXPECT_THAT(portsOf(sw.get(causePath)), ElementsAre("Ethernet1", "Ethernet2"));
  EXPECT_TRUE(isDone(sw));
}

TEST(Shutdown, ASecondRequestWatchesAPhyThatWasMadeAnew) {
  Switch sw(idlePort("Ethernet1"));
  sw.write(shutdownRequest());
  sw.write(shutdownRequest(false));
  // The second PHY has the same name but is a new object without a state. A watch left on the
  // first would miss its change to disabled.
  sw.write(at(phyDirPath, R"({"phyStatus": {"phy-Ethernet1": null}})"));
  sw.write(idlePort("Ethernet1"));

  sw.write(shutdownRequest());
  EXPECT_FALSE(isDone(sw));
  sw.write(phyState("Ethernet1", "disabled"));
  EXPECT_TRUE(isDone(sw));
}

TEST(Shutdown, ActsOnTheRequestOfAConfigurationThatReplacesItsOwn) {
  Switch sw(idlePort("Ethernet1"));
  const auto request = Vek::make<Wup::CliConfig>("");
  // Set before the handover, so the flag has to be read from the new configuration; no change of
  // it will be announced.
  request->errdisableNotconnectIntfsInitiatedIs(true);
  sw.agent().wupShutdownSm()->wupCliConfigIs(request);
  EXPECT_THAT(portsOf(sw.get(causePath)), ElementsAre("Ethernet1"));
}

TEST(Shutdown, AStandbyActsOnTheRequestWhenItTakesOver) {
  Switch sw(at("redundancy/status", R"({"protocol": "stateful", "mode": "standby"})"));
  sw.write(idlePort("Ethernet1"));
  sw.patch(shutdownRequest());
  EXPECT_THAT(portsOf(sw.get(causePath)), IsEmpty());

  // The request is not sent again, so the change of role alone must trigger the shutdown.
  sw.patch(at("redundancy/status", R"({"mode": "active"})"));
  EXPECT_THAT(portsOf(sw.get(causePath)), ElementsAre("Ethernet1"));
}

}  // namespace
}  // namespace Testing
