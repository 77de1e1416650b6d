// The "Cpu" member, which the bridging core and the VLAN interfaces both write, when one overtakes the other.

#include <gtest/gtest.h>

#include "support/Kernel.h"
#include "system/Features.h"

namespace Testing {
namespace {

// A null in a patch removes the entry, here the interface's configuration alone; its status
// entries are not touched.
const char* const noInterface = R"({"interface/config/eth/vlan": {"intfConfig": {"Vlan10": null}}})";

bool hasCpu(const Switch& sw, int vlanId = 10) {
  // get() answers null where a part of the path is missing, so a VLAN that does not exist counts
  // as one without the member.
  return !sw.get("bridging/config", "vlanConfig", vlanId, "intf", "Cpu").is_null();
}

Json interfaceConfig(int vlanId, const char* enabledState) {
  return {{"interface/config/eth/vlan",
           {{"intfConfig", {{"Vlan" + std::to_string(vlanId), {{"enabledStateLocal", enabledState}}}}}}}};
}

// VLAN 100 is the primary of 101, which is isolated, and of 102, which is a community VLAN.
Json primaryWithSecondaries() {
  const auto secondary = [](const char* type) {
    return Json{{"vlanTypeAndPrimaryVlan", {{"vlanType", type}, {"primaryVlan", 100}}}};
  };
  return {{cliPath,
           {{"vlanConfig",
             {{"100", Json::object()}, {"101", secondary("isolated")}, {"102", secondary("community")}}}}}};
}

// Takes nullptr as well, which makes the entry for VLAN 100 null and so removes the mapping.
Json sviMapping(const Json& mapping) { return {{cliPath, {{"sviMapping", {{"100", mapping}}}}}}; }

// Whatever the order in which the inputs came, the member is what a fresh start gives, and stays at a
// restart.
TEST(CpuPort, IsWhatAFreshStartGivesWhicheverSideHearsOfAChangeFirst) {
  // Each step is applied and settled by itself, in this order. `expected` says whether VLAN
  // `vlanId` has the member after the last one. In the last case the mapping names 102 alone, so
  // 101 is without it although its primary has an interface.
  const struct {
    const char* name;
    std::vector<Json> steps;
    int vlanId;
    bool expected;
  } cases[] = {
      {"an interface configured before its status entries",
       {{{cliPath, {{"vlanConfig", {{"10", Json::object()}}}}}}, interfaceConfig(10, "enabled")},
       10,
       true},
      {"an interface shut down before its status entries",
       {{{cliPath, {{"vlanConfig", {{"10", Json::object()}}}}}},
        interfaceConfig(10, "enabled"),
        interfaceConfig(10, "shutdown")},
       10,
       false},
      {"an interface enabled again before its status entries",
       {{{cliPath, {{"vlanConfig", {{"10", Json::object()}}}}}},
        interfaceConfig(10, "shutdown"),
        interfaceConfig(10, "enabled")},
       10,
       true},
      {"an interface shut down after its status entries",
       {vlanIntf(10), interfaceConfig(10, "shutdown")},
       10,
       false},
      {"a secondary after its primary's SVI mapping came and went",
       {all({primaryWithSecondaries(), vlanIntf(100)}), sviMapping({{"secondaryVlan", {{"101", false}}}}),
        sviMapping(nullptr)},
       101,
       true},
      {"a secondary left out by its primary's SVI mapping",
       {all({primaryWithSecondaries(), vlanIntf(100)}), sviMapping({{"secondaryVlan", {{"102", true}}}})},
       101,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Kernel::freshNetwork();
    // Gathers the steps into one boot patch for the fresh start. It begins with the command-line
    // source, which the first Switch gets by default.
    Json inputs = {{cliPath, Json::parse(cliSource)}};
    Json vlans;
    {
      Switch sw;
      for (const Json& step : c.steps) {
        sw.patch(step);
        // A null in a step deletes the key here as well: after sviMapping(nullptr), no mapping for
        // 100 is left, and the fresh start sees the final inputs without their history.
        inputs.merge_patch(step);
      }
      EXPECT_EQ(hasCpu(sw, c.vlanId), c.expected);
      // The whole table is kept, so the comparisons below also catch a difference in another VLAN
      // or member.
      vlans = sw.get("bridging/config", "vlanConfig");
      sw.restart();
      EXPECT_EQ(sw.get("bridging/config", "vlanConfig"), vlans) << "after a restart";
    }
    // The block above has ended the first Switch, so its teardown ran in its own network and its
    // sockets do not reach into this one.
    Kernel::freshNetwork();
    // The inputs already hold the command-line source, so the Switch must not write it a second
    // time.
    const Switch fresh(inputs, BootOptions{.withCli = false});
    EXPECT_EQ(fresh.get("bridging/config", "vlanConfig"), vlans) << "a fresh start";
  }
}

// The removal meets the restarted agent after 0 to 7 turns of its event loop, so it can fall
// between the steps of the start. The member restored from the old state must go in each case.
TEST(CpuPort, GoesWithAnInterfaceThatLeavesAtAnyTurnAfterARestart) {
  Kernel::freshNetwork();
  for (int turns = 0; turns < 8; ++turns) {
    // Made anew in each round, so that one Switch lives at a time, as restart() demands.
    Switch sw(vlanIntf(10));
    ASSERT_TRUE(hasCpu(sw));
    // Settling here would finish the start and make the number of turns meaningless.
    sw.restart("{}", /*settle=*/false);
    for (int turn = 0; turn < turns; ++turn) sw.turn();
    sw.patch(noInterface);
    EXPECT_FALSE(hasCpu(sw)) << "after " << turns << " turns";
  }
}

TEST(CpuPort, StaysInAnInternalVlanThatTakesTheIdOfALeavingInterface) {
  Kernel::freshNetwork();
  Switch sw(vlanIntf(10));
  // Takes VLAN 10 out of the configuration while the interface Vlan10 stays. The internal range
  // from 10 to 10 leaves 10 as the one ID that an internal VLAN can get.
  sw.patch(cli(R"({"vlanConfig": {"10": null}, "internalVlanRange": {"low": 10, "high": 10},
                   "switchIntfConfig": {"Ethernet1": {"enabled": false}}})"));
  // Written without settling, so the deferred work of the removal is still due when the next patch
  // makes Ethernet1 a routed port that needs an internal VLAN.
  sw.write(noInterface);
  sw.patch(R"({"interface/config/eth/intf": {"intfConfig": {"Ethernet1": {}}},
               "interface/status/eth/intf": {"intfStatus": {"Ethernet1": {"forwardingModel": "routed"}}}})");
  // Makes sure that the ID was really taken over; otherwise the check of the member would be about
  // another kind of VLAN.
  ASSERT_EQ(sw.get("bridging/config", "vlanConfig", 10, "internal"), true);
  EXPECT_TRUE(hasCpu(sw));
}

}  // namespace
}  // namespace Testing
