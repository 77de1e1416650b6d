/*
 * Configures ports, VLANs and VLAN interfaces through the input entries and checks which ports end
 * up in which VLAN, and how: untagged, tagged, receive or transmit. Membership depends on both
 * sides, the port's mode and lists and the VLAN's state and trunk groups, so several tests change
 * one side after the other. Later tests cover the agent's own "Cpu" member, what a restart does
 * with stored output, and the tables copied from the command line.
 */
#include <gmock/gmock.h>

#include "bridging/Bridging.h"

namespace Testing {
namespace {

constexpr const char* trunk = R"({"switchportMode": "trunk"})";

TEST(Membership, EachModeHasItsRule) {
  // An access port needs no trunk group for VLAN 30, but trunk and tool ports do, and a group set
  // to false does not count. A list in asymVlans replaces the access VLAN, though not for
  // dot1qTunnel. The missing VLAN 50 gives an access port the native VLAN 0, while a tap port
  // keeps 50. In "x,20-30,5000" the unusable parts are skipped and 20 to 30 still apply.
  const struct {
    const char* port;
    const char* pair;
    const char* in10;
    const char* in20;
    const char* in30;  // Restricted to the trunk group "g".
  } cases[] = {
      {R"({"accessVlan": 10})", "access 10", "Ethernet1", "", ""},
      {R"({"accessVlan": 30})", "access 30", "", "", "Ethernet1"},
      {R"({"accessVlan": 40})", "access 40", "", "", ""},
      {R"({"accessVlan": 50})", "access 0", "", "", ""},
      {R"({"accessVlan": 10, "asymVlans": "20,40"})", "access 10", "", "Ethernet1", ""},
      {R"({"switchportMode": "dot1qTunnel", "accessVlan": 20, "asymVlans": "10"})", "dot1qTunnel 20", "",
       "Ethernet1", ""},
      {R"({"switchportMode": "trunk", "trunkNativeVlan": 10})", "trunk 10", "Ethernet1", "Ethernet1:tagged",
       ""},
      {R"({"switchportMode": "trunk", "trunkAllowedVlans": "x,20-30,5000", "trunkGroup": {"g": true}})",
       "trunk 0", "", "Ethernet1:tagged", "Ethernet1:tagged"},
      {R"({"switchportMode": "trunk", "trunkNativeVlan": 20, "trunkGroup": {"g": false, "h": true}})",
       "trunk 20", "Ethernet1:tagged", "Ethernet1", ""},
      {R"({"switchportMode": "tap", "tapAllowedVlans": "10", "tapNativeVlan": 50})", "tap 50",
       "Ethernet1:receive", "", ""},
      {R"({"switchportMode": "tap", "tapAllowedVlans": "20", "toolIdentityTagging": true})", "tap 1", "",
       "Ethernet1:tagged:receive", ""},
      {R"({"switchportMode": "tool", "toolAllowedVlans": "20-40"})", "tool 1", "", "Ethernet1:transmit", ""},
      {R"({"switchportMode": "trunk", "enabled": false})", "routed 0", "", "", ""},
  };
  // VLAN 40 is suspended: it can be a port's native VLAN but gets no members. VLAN 50 is left out,
  // for the cases that name a missing one.
  const PatchText vlans = all({vlan(10), vlan(20), vlan(30, R"({"trunkGroup": {"g": true}})"),
                               vlan(40, R"({"adminState": "suspended"})")});
  for (const auto& c : cases) {
    // The result must not depend on whether the port or its VLANs come first.
    for (const bool portFirst : {true, false}) {
      SCOPED_TRACE(c.port);
      Switch sw(portFirst ? port("Ethernet1", c.port) : vlans);
      sw.patch(portFirst ? vlans : port("Ethernet1", c.port));
      EXPECT_EQ(modeAndNative(sw, "Ethernet1"), c.pair);
      EXPECT_EQ(members(sw, 10), c.in10);
      EXPECT_EQ(members(sw, 20), c.in20);
      EXPECT_EQ(members(sw, 30), c.in30);
      EXPECT_EQ(members(sw, 40), "");
    }
  }
}

TEST(Membership, APortsSettingsFollowItsMode) {
  Switch sw(port(
      "Ethernet1",
      R"({"asymVlans": "10", "vlanTpid": 34984, "ingressNativeVlanXlate": 7, "egressVlanXlate": {"100:5": {"vlanId": 200}}})"));
  Json out = output(sw, "switchIntfConfig", "Ethernet1");
  // A missing flag would be null, and converting null to bool throws, so absence does not pass for
  // false.
  EXPECT_TRUE(out["asymVlanEnabled"] && out["floodingEnabled"] && out["macLearningEnabled"]);
  EXPECT_FALSE(out["allowTaggedPkts"] || out["enableIngressFiltering"]);
  EXPECT_EQ(out["vlanTpid"], 34984);
  EXPECT_EQ(out["ingressNativeVlanXlate"], 7);
  EXPECT_EQ(out["egressVlanXlate"]["100:5"]["vlanId"], 200);

  // The patch leaves asymVlans in place, so the flag goes off because of the mode and not because
  // the list is gone.
  sw.patch(port("Ethernet1", R"({"switchportMode": "tap"})"));
  out = output(sw, "switchIntfConfig", "Ethernet1");
  EXPECT_FALSE(out["asymVlanEnabled"] || out["floodingEnabled"] || out["macLearningEnabled"]);
  EXPECT_TRUE(out["allowTaggedPkts"] && out["enableIngressFiltering"]);
}

TEST(Membership, AnAsymmetricRecordIsReportedOnStandardError) {
  Switch sw(port("Ethernet1", R"({"asymVlans": "10"})"));
  // Capturing starts after the port exists, so the text comes from the new VLAN alone. The exact
  // comparison also rules out a second report.
  testing::internal::CaptureStderr();
  sw.patch(vlan(10));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "SwitchIntfSm::doSyncSingleVlan(Ethernet1,10)\n");
}

TEST(Membership, EnablingAPortTakesUpTheModeItGotMeanwhile) {
  Switch sw(
      all({vlan(10), vlan(20),
           port("Ethernet1",
                R"({"switchportMode": "trunk", "trunkAllowedVlans": "10", "tapAllowedVlans": "20"})")}));
  // Three separate patches make the mode change while the port is disabled. VLAN 10 is allowed
  // just for trunk and VLAN 20 just for tap, so a membership kept from the old mode shows.
  for (const std::string mode : {"tap", "trunk"}) {
    sw.patch(port("Ethernet1", R"({"enabled": false})"));
    sw.patch(port("Ethernet1", Json{{"switchportMode", mode}}));
    sw.patch(port("Ethernet1", R"({"enabled": true})"));
    EXPECT_EQ(members(sw, 10), mode == "tap" ? "" : "Ethernet1:tagged");
    EXPECT_EQ(members(sw, 20), mode == "tap" ? "Ethernet1:receive" : "");
  }
}

// A disabled port is routed, but its flags and translations are those of the mode that it is configured with.
TEST(Membership, ADisabledPortsEntryFollowsItsConfiguredModeAsAFreshStartGivesIt) {
  const auto secondary = [](int vlanId) {
    return vlan(vlanId, R"({"vlanTypeAndPrimaryVlan": {"vlanType": "isolated", "primaryVlan": 100}})");
  };
  Json input = Json::parse(
      all({vlan(100), secondary(101), secondary(102),
           port("Ethernet1", R"({"enabled": false, "asymVlans": "10", "trunkPrivateVlanMapping": true})")})
          .text);
  Switch sw(input);
  // As a trunk, the port translates primary VLAN 100 to its lowest isolated VLAN: 101, then 102
  // while 101 is gone, then 101 again. In access mode there is no translation, and asymVlans takes
  // effect instead.
  const struct {
    PatchText change;
    Json translatedTo;
    bool asymmetric;
  } steps[] = {
      {port("Ethernet1", trunk), 101, false},
      {vlan(101, "null"), 102, false},
      {secondary(101), 101, false},
      {port("Ethernet1", R"({"switchportMode": "access"})"), nullptr, true},
      {port("Ethernet1", R"({"accessVlan": 10})"), nullptr, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.change.text);
    sw.patch(step.change);
    // Mirrors the change in the full input, so that a Switch started from it shows what the
    // changed one should hold.
    input.merge_patch(Json::parse(step.change.text));
    const Json entry = output(sw, "switchIntfConfig", "Ethernet1");
    EXPECT_EQ(output(sw, "switchIntfConfig", "Ethernet1", "egressVlanXlate", "100:0", "vlanId"),
              step.translatedTo);
    EXPECT_EQ(entry["asymVlanEnabled"], step.asymmetric);
    EXPECT_EQ(entry, output(Switch(input), "switchIntfConfig", "Ethernet1"));
  }
  EXPECT_THAT(writtenByRestart(sw), testing::IsEmpty());
}

TEST(Membership, ANewVlanIsWrittenInOrder) {
  Switch sw(all({vlanIntf("Vlan10"), port("Ethernet1", R"({"accessVlan": 10})")}));
  sw.takeLog();
  sw.patch(vlan(10, R"({"configuredName": "n", "trunkGroup": {"g": true},
      "vlanTypeAndPrimaryVlan": {"vlanType": "community", "primaryVlan": 20}})"));
  // Cutting the log at the start of each match means that the next text has to come after it, so
  // the loop checks the order and not just the presence. The port's native VLAN is written before
  // its membership, and the VLAN type comes last.
  std::string rest = sw.takeLogText();
  for (const char* write : {"configSource\":\"cli", "configuredName\":\"n", "trunkGroup\":{\"g",
                            "nativeVlan\":10", "intf\":{\"Ethernet1", "intf\":{\"Cpu", "community"}) {
    ASSERT_THAT(rest, testing::HasSubstr(write));
    rest.erase(0, rest.find(write));
  }
}

TEST(Membership, TapAndToolPortsFollowTheirTrunkGroupsAtOnce) {
  // VLAN 10 admits group "g" alone. In the third step the port's own entry still says false, yet
  // the client's list is enough to let it in, and removing the client takes it out again.
  const struct {
    PatchText change;
    bool joins;
  } steps[] = {
      {port("Ethernet1", R"({"trunkGroup": {"g": true}})"), true},
      {port("Ethernet1", R"({"trunkGroup": {"g": false}})"), false},
      {client("c", R"({"trunkGroup": {"g": {"intfList": {"Ethernet1": true}}}})"), true},
      {client("c", "null"), false},
  };
  for (const auto& [mode, member] : {std::pair{"tap", "Ethernet1:receive"}, {"tool", "Ethernet1:transmit"}}) {
    Switch sw(
        all({vlan(10, R"({"trunkGroup": {"g": true}})"), port("Ethernet1", Json{{"switchportMode", mode}})}));
    for (const auto& step : steps) {
      SCOPED_TRACE(std::string(mode) + " " + step.change.text);
      sw.patch(step.change);
      EXPECT_EQ(members(sw, 10), step.joins ? member : "");
    }
  }
}

TEST(Membership, TheCpuIsInAnActiveVlanWithAnEnabledInterface) {
  // Vlan0 and Vlan4095 lie outside the usable IDs 1 to 4094 and Ethernet1 is no VLAN interface;
  // they must not disturb the others.
  Switch sw(all({vlanIntf("Vlan10"), vlanIntf("Vlan20", R"({"enabledStateLocal": "shutdown"})"),
                 vlanIntf("Vlan0"), vlanIntf("Vlan4095"), vlanIntf("Ethernet1"), vlan(10), vlan(20)}));
  EXPECT_EQ(members(sw, 10), "Cpu:tagged");
  EXPECT_EQ(members(sw, 20), "");
  sw.patch(vlan(10, R"({"adminState": "suspended"})"));
  EXPECT_EQ(members(sw, 10), "");
}

// Once for each real change, whichever side writes it, and as a dynamic VLAN's when that VLAN brings it.
TEST(Membership, EachChangeOfTheCpuIsTraced) {
  // The missing space in the second text belongs to the expected trace. The first text is not
  // contained in the third, so the two kinds of addition are counted apart.
  const char* const added = " Adding Cpu port for vlan Vlan10";
  const char* const removed = " Removing Cpu port for vlanVlan10";
  const char* const addedDynamic = " Adding Cpu port for dyn. vlan Vlan10";
  const struct {
    const char* name;
    PatchText patch;
    std::vector<std::pair<const char*, int>> counts;
  } steps[] = {
      {"the interface comes", vlanIntf("Vlan10"), {{added, 1}, {removed, 0}}},
      {"nothing changes for it",
       all({vlanIntf("Vlan10", R"({"mtu": 9000})"), vlan(10, R"({"configuredName": "a"})")}),
       {{added, 0}, {removed, 0}}},
      {"the VLAN is suspended", vlan(10, R"({"adminState": "suspended"})"), {{added, 0}, {removed, 1}}},
      {"the VLAN goes", vlan(10, "null"), {{removed, 0}}},
      {"a dynamic VLAN brings it", dynamicSource("a", R"({"vlans": "10"})"), {{addedDynamic, 1}, {added, 0}}},
      {"the interface is shut", vlanIntf("Vlan10", R"({"enabledStateLocal": "shutdown"})"), {{removed, 1}}},
      {"the interface is enabled",
       vlanIntf("Vlan10", R"({"enabledStateLocal": "enabled"})"),
       {{added, 1}, {addedDynamic, 0}}},
  };
  Switch sw(vlan(10));
  // Each step starts from the one before. Deleting the VLAN traces no removal, as suspending it
  // has already taken the "Cpu" out. The dynamic VLAN has its own text when it brings the member,
  // but enabling the interface later gives the ordinary one.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const std::string traces = tracesOf(sw, 0, step.patch);
    for (const auto& [text, count] : step.counts) EXPECT_EQ(countOf(traces, text), count) << text;
  }
}

TEST(Restart, TakesUpWhatChangedMeanwhile) {
  Switch sw(
      all({vlan(10), vlan(20), vlan(30), port("Ethernet2", trunk),
           port("Ethernet1", R"({"switchportMode": "trunk", "ingressVlanXlate": {"5:0": {"vlanId": 6}}})")}));
  // The stored output still has both ports as trunks and VLAN 30. An empty member text means that
  // VLAN 20 exists without ports, unlike "no VLAN".
  sw.restart(cli(R"({"vlanConfig": {"30": null}, "switchIntfConfig": {"Ethernet2": null,
      "Ethernet1": {"switchportMode": "access", "accessVlan": 10, "ingressVlanXlate": {"5:0": null}}}})"));
  EXPECT_EQ(modeAndNative(sw, "Ethernet1"), "access 10");
  EXPECT_EQ(output(sw, "switchIntfConfig", "Ethernet1", "ingressVlanXlate"), Json::object());
  EXPECT_EQ(modeAndNative(sw, "Ethernet2"), "no port");
  EXPECT_EQ(members(sw, 10), "Ethernet1");
  EXPECT_EQ(members(sw, 20), "");
  EXPECT_EQ(members(sw, 30), "no VLAN");
}

TEST(Restart, ReusesAnFdbThatIsStillConfiguredAndDeletesAnother) {
  Switch sw(all({vlan(10), vlan(20)}));
  // The host entry is not part of the configuration, so it survives only if table 10 is kept and
  // not made anew.
  sw.restart(all({cli(R"({"fdbConfig": {"10": {}}})"), R"({"bridging/config": {"fdbConfig": {
      "10": {"configuredHost": {"02:00:00:00:00:01": {"intf": "Ethernet1"}}}, "20": {}}}})"}));
  EXPECT_EQ(output(sw, "fdbConfig", 10, "configuredHost").size(), 1);
  EXPECT_EQ(output(sw, "fdbConfig", 20), nullptr);
}

TEST(Restart, AVlanThatLeavesBeforeItsTurnIsDeleted) {
  Switch sw(vlan(10));
  // Without settling, the VLAN is known just from the stored output when its configuration goes,
  // and it must still be deleted.
  sw.restart("{}", /*settle=*/false);
  sw.patch(vlan(10, "null"));
  EXPECT_EQ(members(sw, 10), "no VLAN");
}

TEST(RestartDeathTest, ANewDefaultModeEndsTheProcess) {
  // The status of 0 means an orderly exit, not a crash. The statement runs in a child process, so
  // the test itself goes on.
  EXPECT_EXIT(Switch().patch(R"({"bridging/config": {"defaultSwitchportMode": "routed"}})"),
              testing::ExitedWithCode(0), "");
}

TEST(Settings, TheCommandLinesTablesAreCopiedAlsoFromItsSuccessor) {
  // Entries with the value 0 or false are left out of the output: 21 and the address ending in 03
  // do not appear.
  Switch sw(cli(
      R"({"vidToFidMap": {"20": 10, "21": 0}, "ieeeReservedForwarding": {"01:80:c2:00:00:02": true, "01:80:c2:00:00:03": false}})"));
  EXPECT_EQ(output(sw, "vidToFidMap"), Json({{"20", 10}}));
  EXPECT_EQ(output(sw, "ieeeReservedForwarding"), Json({{"01:80:c2:00:00:02", true}}));

  sw.patch(cli("null"));
  // The patch names the type because the entry is made anew. Its tables replace the old ones, so
  // 20 goes from the map and the reserved addresses become empty.
  sw.patch(cli(R"({"@type": "Bridging::Input::CliConfig", "vidToFidMap": {"30": 10}})"));
  EXPECT_EQ(output(sw, "vidToFidMap"), Json({{"30", 10}}));
  EXPECT_EQ(output(sw, "ieeeReservedForwarding"), Json::object());
}

}  // namespace
}  // namespace Testing
