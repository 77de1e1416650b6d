/*
 * Checks how a routed port gets an internal VLAN id from the configured range, keeps or loses it,
 * and leaves the errdisable that it enters when it has no id. The port's state is read as text
 * such as "routed 1006", where "routed 0" means that it has no internal VLAN. A patch passed to
 * restart stands for inputs that changed while the agent was down, and advance moves the time on
 * which the errdisable depends. Several tests run both ways, since a restart must reconcile the
 * old output with the new inputs.
 */
#include <gmock/gmock.h>

#include "bridging/Bridging.h"

namespace Testing {
namespace {

// Setting enabled to false does not shut the port down; it turns switching off, which makes a
// routable port routed.
PatchText routed(const std::string& name) {
  return all({routable(name), port(name, R"({"enabled": false})")});
}

// Both ends belong to the range, so (100, 100) holds one id and (101, 100) holds none.
PatchText range(int low, int high) {
  return cli(Json{{"internalVlanRange", {{"low", low}, {"high", high}}}});
}

bool isErrdisabled(const Switch& sw, const char* name) {
  return !sw.get("interface/errdisable/cause/no-internal-vlan", "intfStatus", name).is_null();
}

TEST(RoutedPort, GetsTheFirstFreeIdOfTheRange) {
  const struct {
    PatchText before;
    const char* pair;
  } cases[] = {
      {"{}", "routed 1006"},
      {all({vlan(1006), vlanIntf("Vlan1007"), routed("Ethernet2")}), "routed 1008"},
      {cli(R"({"internalVlanAllocationPolicy": "descending"})"), "routed 4094"},
      {range(100, 100), "routed 100"},
      {range(101, 100), "routed 0"},
  };
  // With nothing configured the search starts at 1006. In the second case a VLAN has 1006 and a
  // VLAN interface claims 1007, which leads to 1008; a descending search starts at 4094.
  for (const auto& c : cases) {
    Switch sw(c.before);
    sw.patch(routed("Ethernet1"));
    EXPECT_EQ(modeAndNative(sw, "Ethernet1"), c.pair) << c.before.text;
    // The std::string makes this a comparison of text; two plain char pointers would compare
    // addresses.
    EXPECT_EQ(isErrdisabled(sw, "Ethernet1"), c.pair == std::string("routed 0"));
  }
}

TEST(RoutedPort, SharesItsVlanWithTheCpuAloneUntilItGivesItUp) {
  // The list's type is spelled out because its elements mix PatchText with string literals, from
  // which no common type could be deduced. Each change gets a new Switch, so none builds on
  // another.
  for (
      const PatchText& change : std::initializer_list<PatchText>{
          port("Ethernet1", R"({"enabled": true})"),
          port("Ethernet1", R"({"enabled": true, "accessVlan": 1006})"),
          port("Ethernet1", "null"),
          R"({"interface/config/eth/intf": {"intfConfig": {"Ethernet1": {"enabledStateLocal": "shutdown"}}}})",
          R"({"interface/config/eth/intf": {"intfConfig": {"Ethernet1": null}}})",
          R"({"interface/status/eth/intf": {"intfStatus": {"Ethernet1": {"forwardingModel": "bridged"}}}})",
          R"({"interface/status/eth/intf": {"intfStatus": {"Ethernet1": null}}})",
      }) {
    SCOPED_TRACE(change.text);
    // The trunk Ethernet2 must not show up in 1006, since an internal VLAN takes in no switched
    // port.
    Switch sw(all({routed("Ethernet1"), port("Ethernet2", R"({"switchportMode": "trunk"})")}));
    EXPECT_EQ(members(sw, 1006), "Cpu:tagged Ethernet1");
    EXPECT_EQ(output(sw, "vlanConfig", 1006, "configuredName"), "Ethernet1");
    sw.patch(change);
    EXPECT_EQ(members(sw, 1006), "no VLAN");
    // The mode differs from change to change, so only the native VLAN is compared.
    EXPECT_THAT(modeAndNative(sw, "Ethernet1"), testing::EndsWith(" 0"));
    EXPECT_FALSE(isErrdisabled(sw, "Ethernet1"));
  }
}

// While the agent is down, the port may also be given another id at once, as a fresh start would.
TEST(RoutedPort, LosesItsVlanToAnyoneWhoWantsTheId) {
  for (const PatchText& claim :
       {vlan(1006), vlanIntf("Vlan1006"), dynamicSource("a", R"({"vlans": "1006"})")}) {
    for (const bool whileDown : {false, true}) {
      SCOPED_TRACE(claim.text);
      Switch sw(routed("Ethernet1"));
      whileDown ? sw.restart(claim) : sw.patch(claim);
      EXPECT_NE(output(sw, "vlanConfig", 1006, "internal"), true);
      EXPECT_NE(modeAndNative(sw, "Ethernet1"), "routed 1006");
      if (!whileDown) {
        EXPECT_TRUE(isErrdisabled(sw, "Ethernet1"));
      }
      // Thirty seconds outlast the ten of an errdisable, so both ways must have settled on 1007,
      // the next id after the claimed one.
      sw.advance(30);
      EXPECT_EQ(modeAndNative(sw, "Ethernet1"), "routed 1007");
      EXPECT_FALSE(isErrdisabled(sw, "Ethernet1"));
    }
  }
}

TEST(RoutedPort, ItsVlanIsNoSwitchedPortsNativeVlan) {
  // The range starts at 1 so that the internal VLAN takes the id that the trunk would otherwise
  // have as its native VLAN.
  Switch sw(all({range(1, 7), routed("Ethernet1"), port("Ethernet2", R"({"switchportMode": "trunk"})")}));
  ASSERT_EQ(modeAndNative(sw, "Ethernet1"), "routed 1");
  EXPECT_EQ(modeAndNative(sw, "Ethernet2"), "trunk 0");
  EXPECT_EQ(members(sw, 1), "Cpu:tagged Ethernet1");
}

// A port keeps an id that the new range still holds, even if the range would now give it another.
TEST(RoutedPort, MovesIntoANewRangeThatLeavesItsVlanOut) {
  for (const bool whileDown : {false, true}) {
    SCOPED_TRACE(whileDown ? "while the agent is down" : "while it runs");
    Switch sw(all({routed("Ethernet1"), routed("Ethernet2")}));
    const auto change = [&](const PatchText& patch) { whileDown ? sw.restart(patch) : sw.patch(patch); };
    // Ethernet1 holds 1006, which is still in the range, and stays. Ethernet2 holds 1007, which is
    // not, and moves to 1000, the first free id.
    change(range(1000, 1006));
    EXPECT_EQ(modeAndNative(sw, "Ethernet1"), "routed 1006");
    EXPECT_EQ(modeAndNative(sw, "Ethernet2"), "routed 1000");
    EXPECT_EQ(members(sw, 1007), "no VLAN");

    change(range(2000, 2000));
    EXPECT_EQ(members(sw, 1006), "no VLAN");
    EXPECT_EQ(members(sw, 1000), "no VLAN");
    // One id is left for two ports. Which of them gets it is not fixed, so the test finds out and
    // expects the other to be errdisabled.
    const bool firstGetsIt = modeAndNative(sw, "Ethernet1") == "routed 2000";
    EXPECT_EQ(modeAndNative(sw, firstGetsIt ? "Ethernet2" : "Ethernet1"), "routed 0");
    EXPECT_TRUE(isErrdisabled(sw, firstGetsIt ? "Ethernet2" : "Ethernet1"));
    EXPECT_THAT(writtenByRestart(sw), testing::IsEmpty());
  }
}

TEST(RoutedPort, RecoversAfterTenSecondsOnceAnIdIsFreeOrItHasOne) {
  Switch sw(all({range(100, 100), routed("Ethernet1"), routed("Ethernet2"), routed("Ethernet3")}));
  sw.advance(25);
  EXPECT_TRUE(isErrdisabled(sw, "Ethernet2"));

  // Ethernet1 gives up 100, and Ethernet3, taken away and brought back, gets it before Ethernet2
  // tries again. Ten seconds later Ethernet3 has recovered, but Ethernet2 still finds no free id.
  sw.patch(port("Ethernet1", R"({"enabled": true})"));
  sw.patch(R"({"interface/status/eth/intf": {"intfStatus": {"Ethernet3": null}}})");
  sw.patch(routable("Ethernet3"));
  ASSERT_EQ(modeAndNative(sw, "Ethernet3"), "routed 100");
  sw.advance(10);
  EXPECT_TRUE(isErrdisabled(sw, "Ethernet2"));
  EXPECT_FALSE(isErrdisabled(sw, "Ethernet3"));

  // VLAN 100 takes the id from Ethernet3, whose ten seconds start now and outlast the nine. Those
  // of Ethernet2 began earlier, so it has recovered by then, with 101.
  sw.patch(all({vlan(100), range(100, 101)}));
  sw.advance(9);
  EXPECT_FALSE(isErrdisabled(sw, "Ethernet2"));
  EXPECT_EQ(modeAndNative(sw, "Ethernet2"), "routed 101");
  EXPECT_TRUE(isErrdisabled(sw, "Ethernet3"));
}

// Ports are staged at once and VLANs in slices, so at a cold start the port first takes an id that a
// configured VLAN then claims. Once its errdisable ends it must not stay without one.
TEST(RoutedPort, AsksForAnotherIdWhenItsErrdisableEnds) {
  Switch sw(all({vlan(1), vlan(1006), routed("Ethernet1")}));
  // Without the collision at the start the rest would prove nothing, so the test stops here if the
  // port was not errdisabled.
  ASSERT_TRUE(isErrdisabled(sw, "Ethernet1"));
  sw.advance(30);
  EXPECT_FALSE(isErrdisabled(sw, "Ethernet1"));
  EXPECT_EQ(modeAndNative(sw, "Ethernet1"), "routed 1007");
  EXPECT_EQ(members(sw, 1007), "Cpu:tagged Ethernet1");
  EXPECT_THAT(writtenByRestart(sw), testing::IsEmpty());
}

// A fresh start would not errdisable a port that does not want an internal VLAN.
TEST(RoutedPort, AnErrdisableEndsWhenThePortWantsNoVlanAnyMore) {
  const PatchText changes[] = {
      R"({"interface/status/eth/intf": {"intfStatus": {"Ethernet2": {"forwardingModel": "bridged"}}}})",
      R"({"interface/status/eth/intf": {"intfStatus": {"Ethernet2": null}}})",
      R"({"interface/config/eth/intf": {"intfConfig": {"Ethernet2": {"enabledStateLocal": "shutdown"}}}})",
      R"({"interface/config/eth/intf": {"intfConfig": {"Ethernet2": null}}})",
  };
  for (const PatchText& change : changes) {
    SCOPED_TRACE(change.text);
    Switch sw(all({range(100, 100), routed("Ethernet1"), routed("Ethernet2")}));
    ASSERT_TRUE(isErrdisabled(sw, "Ethernet2"));
    sw.patch(change);
    sw.advance(20);
    EXPECT_FALSE(isErrdisabled(sw, "Ethernet2"));
    // The switchport configuration still says routed, so the mode stays; the 0 here means that no
    // id is wanted, not that none was found.
    EXPECT_EQ(modeAndNative(sw, "Ethernet2"), "routed 0");
  }
}

TEST(RoutedPort, AnErrdisableFromALaterClockEndsTenSecondsAfterTheStart) {
  Switch sw;
  // The stored time lies far ahead of the switch's clock, so ten seconds counted from it would not
  // pass within this test.
  sw.restart(R"({"interface/errdisable/cause/no-internal-vlan": {"intfStatus": {"Ethernet1": 1e12}}})");
  EXPECT_TRUE(isErrdisabled(sw, "Ethernet1"));
  sw.advance(11);
  EXPECT_FALSE(isErrdisabled(sw, "Ethernet1"));
}

// The oracle is a fresh start on the inputs as the restart finds them.
TEST(RoutedPort, AVlanOfAPortThatStoppedBeingRoutedWhileTheAgentWasDownGoes) {
  const PatchText changes[] = {
      R"({"interface/status/eth/intf": {"intfStatus": {"Ethernet1": {"forwardingModel": "bridged"}}}})",
      R"({"interface/status/eth/intf": {"intfStatus": {"Ethernet1": null}}})",
      R"({"interface/config/eth/intf": {"intfConfig": {"Ethernet1": {"enabledStateLocal": "shutdown"}}}})",
      R"({"interface/config/eth/intf": {"intfConfig": {"Ethernet1": null}}})",
      port("Ethernet1", R"({"enabled": true})"),
      port("Ethernet1", "null"),
  };
  for (const PatchText& whileDown : changes) {
    SCOPED_TRACE(whileDown.text);
    const PatchText boot = all({routed("Ethernet1"), vlan(1)});
    Switch sw(boot);
    ASSERT_EQ(members(sw, 1006), "Cpu:tagged Ethernet1");
    sw.restart(whileDown);
    EXPECT_EQ(members(sw, 1006), "no VLAN");
    // An empty diff means equal outputs; on failure it names the paths that differ.
    EXPECT_EQ(Json::diff(Switch(all({boot, whileDown})).get("bridging/config"), output(sw)), Json::array());
    EXPECT_THAT(writtenByRestart(sw), testing::IsEmpty());
  }
}

// The command line, another source, or the default mode through the source "eth" may make a port routed. A
// restart must not take the port's VLAN away, not even for an id that a new range prefers.
TEST(RoutedPort, KeepsItsVlanAcrossARestartWhicheverSourceMakesItRouted) {
  const PatchText other = at("bridging/input/config/other", R"({"@type": "Bridging::Input::Config",
      "switchIntfConfigPriority": 200, "switchIntfConfig": {"Ethernet3": {"enabled": false}}})");
  Switch sw(R"({"bridging/config": {"defaultSwitchportMode": "routed"}})");
  sw.patch(all({routed("Ethernet1"), routable("Ethernet2"), routable("Ethernet3"), other}));
  ASSERT_EQ(modeAndNative(sw, "Ethernet3"), "routed 1008");
  EXPECT_THAT(writtenByRestart(sw), testing::IsEmpty());
  // The new range holds all three ids in use, so none may move, although a fresh allocation would
  // begin at 1000.
  sw.restart(range(1000, 1010));
  EXPECT_EQ(modeAndNative(sw, "Ethernet1"), "routed 1006");
  EXPECT_EQ(modeAndNative(sw, "Ethernet2"), "routed 1007");
  EXPECT_EQ(modeAndNative(sw, "Ethernet3"), "routed 1008");
  EXPECT_EQ(members(sw, 1000), "no VLAN");
}

TEST(RoutedPort, OfTwoThatHeldTheSameVlanTheFirstKeepsIt) {
  Switch sw(all({routed("Ethernet1"), routed("Ethernet2")}));
  // This patches the agent's own output, so that after the restart both ports claim 1007.
  // Ethernet1 comes first and keeps it, and Ethernet2 gets 1006, which nobody holds any more.
  sw.restart(
      R"({"bridging/config": {"switchIntfConfig": {"Ethernet1": {"switchportModeAndNativeVlan": {"nativeVlan": 1007}}}}})");
  EXPECT_EQ(members(sw, 1007), "Cpu:tagged Ethernet1");
  EXPECT_EQ(members(sw, 1006), "Cpu:tagged Ethernet2");
}

}  // namespace
}  // namespace Testing
