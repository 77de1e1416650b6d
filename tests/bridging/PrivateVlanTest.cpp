/*
 * Builds a Switch from JSON patches for primary VLAN 100 and secondaries 101 and 102, patches it
 * further, and compares the derived port members, FIDs, translations and traces with expected
 * values. Table-driven tests apply their rows in order to one switch, so a row's expectation
 * depends on the rows before it. A null in a patch removes the entry it stands for. Checks with
 * writtenByRestart demand that a restart on unchanged inputs finds nothing to write.
 */
#include <gmock/gmock.h>

#include "bridging/Bridging.h"

namespace Testing {
namespace {

// The primary stays 100 even for type "normal", so a test can end the private relation by the type
// alone while the VLAN still names 100.
PatchText secondary(int vlanId, const char* type) {
  return vlan(vlanId, Json{{"vlanTypeAndPrimaryVlan", {{"vlanType", type}, {"primaryVlan", 100}}}});
}

const PatchText family = all({vlan(100), secondary(101, "isolated"), secondary(102, "community")});

TEST(PrivateVlan, AccessPortsJoinTheRelativesOfTheirVlan) {
  Switch sw(all({port("Ethernet1", R"({"accessVlan": 101})"), port("Ethernet2", R"({"accessVlan": 100})")}));
  sw.patch(family);
  // Ethernet1 sits in isolated 101 and reaches primary 100, but not the other secondary 102.
  // Ethernet2 sits in the primary and reaches both secondaries.
  EXPECT_EQ(members(sw, 100), "Ethernet1:nonNative:transmit Ethernet2");
  EXPECT_EQ(members(sw, 101), "Ethernet1:receive Ethernet2:nonNative:transmit");
  EXPECT_EQ(members(sw, 102), "Ethernet2:nonNative:transmit");

  sw.patch(port("Ethernet2", R"({"defaultPrivateVlanMapping": false, "privateVlanMapping": {"102": true}})"));
  EXPECT_EQ(members(sw, 101), "Ethernet1:receive");
  EXPECT_EQ(members(sw, 102), "Ethernet2:nonNative:transmit");

  // Without its primary, 101 is an ordinary VLAN: Ethernet1 loses its receive mark, and Ethernet2,
  // which came in through 100, is gone from both.
  sw.patch(vlan(100, "null"));
  EXPECT_EQ(members(sw, 101), "Ethernet1");
  EXPECT_EQ(members(sw, 102), "");
}

// VLAN 100 names a primary itself, so no private VLAN is in force; the port follows what the VLANs name.
TEST(PrivateVlan, AnAccessPortsMappingCountsForEveryVlanThatNamesItsVlan) {
  Switch sw(all({vlan(100, R"({"vlanTypeAndPrimaryVlan": {"primaryVlan": 50}})"), secondary(101, "isolated"),
                 port("Ethernet1", R"({"accessVlan": 100})")}));
  const struct {
    const char* mapping;
    const char* in101;
  } steps[] = {
      {R"({"defaultPrivateVlanMapping": true})", "Ethernet1:nonNative:transmit"},
      {R"({"defaultPrivateVlanMapping": false})", ""},
      {R"({"privateVlanMapping": {"101": true}})", "Ethernet1:nonNative:transmit"},
      {R"({"privateVlanMapping": {"101": null}})", ""},
  };
  // The explicit true for 101 wins over the false default left by the row before, and removing it
  // lets that default count again.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.mapping);
    sw.patch(port("Ethernet1", step.mapping));
    EXPECT_EQ(members(sw, 101), step.in101);
  }
}

TEST(PrivateVlan, SecondariesShareThePrimarysFdbAndCpuWhileItExists) {
  Switch sw(all({family, vlanIntf("Vlan100"), vlanIntf("Vlan102")}));
  const struct {
    PatchText patch;
    const char* in101;
    const char* in102;
    Json fids;
  } steps[] = {
      {"{}", "Cpu:tagged", "Cpu:tagged", {{"101", 100}, {"102", 100}}},
      {cli(R"({"sviMapping": {"100": {"secondaryVlan": {"101": true, "102": false}}}})"),
       "Cpu:tagged",
       "",
       {{"101", 100}, {"102", 100}}},
      {cli(R"({"sviMapping": {"100": {"defaultSviMapping": true}}})"),
       "Cpu:tagged",
       "Cpu:tagged",
       {{"101", 100}, {"102", 100}}},
      {vlan(100, R"({"adminState": "suspended"})"), "", "", {{"101", 100}, {"102", 100}}},
      {vlan(100, "null"), "", "Cpu:tagged", Json::object()},
  };
  // Only 100 and 102 have a VLAN interface, so the CPU is in 101 solely through Vlan100. The third
  // row leaves the second row's false for 102 in place, yet the true default brings 102 back.
  // Suspending 100 takes the CPU out but keeps the shared FID; only removing 100 ends that, and
  // then 102 falls back on its own interface.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.patch.text);
    sw.patch(step.patch);
    EXPECT_EQ(members(sw, 101), step.in101);
    EXPECT_EQ(members(sw, 102), step.in102);
    EXPECT_EQ(output(sw, "vidToFidMap"), step.fids);
    EXPECT_THAT(writtenByRestart(sw), testing::IsEmpty());
  }
}

// A secondary's FID is its primary's, whatever the command line gives it and whatever the output had before.
TEST(PrivateVlan, ASecondarysFidIsItsPrimarysAndNothingElse) {
  // The configured 7 has no effect while 101 is a secondary, but it is not lost: it comes into
  // force below as soon as 101 turns normal.
  Switch sw(all({family, cli(R"({"vidToFidMap": {"101": 7}})")}));
  EXPECT_EQ(output(sw, "vidToFidMap"), Json({{"101", 100}, {"102", 100}}));
  sw.patch(cli(R"({"vidToFidMap": {"102": 7}})"));
  EXPECT_EQ(output(sw, "vidToFidMap"), Json({{"101", 100}, {"102", 100}}));

  sw.patch(secondary(101, "normal"));
  EXPECT_EQ(output(sw, "vidToFidMap"), Json({{"101", 7}, {"102", 100}}));

  // As if the agent had been killed after VLAN 102 changed in the output, before its relation ended.
  const Json plain = {{"vlanTypeAndPrimaryVlan", {{"vlanType", "normal"}, {"primaryVlan", 0}}}};
  // With its configured FID removed too, 102 should have no entry at all, so the 100 left in the
  // output must be recognised as stale and taken out.
  sw.restart(Json{{cliPath, {{"vidToFidMap", {{"102", nullptr}}}, {"vlanConfig", {{"102", plain}}}}},
                  {"bridging/config", {{"vlanConfig", {{"102", plain}}}}}});
  EXPECT_EQ(output(sw, "vidToFidMap"), Json({{"101", 7}}));
}

TEST(PrivateVlan, EverySecondaryFollowsItsPrimaryAgainOnceTheSviMappingIsRemoved) {
  // An empty entry for 100 is not the same as no entry: it maps no secondary, so the CPU stays out
  // of 101 until the entry is removed.
  Switch sw(all({family, vlanIntf("Vlan100"), cli(R"({"sviMapping": {"100": {}}})")}));
  EXPECT_EQ(members(sw, 101), "");
  sw.patch(cli(R"({"sviMapping": {"100": null}})"));
  EXPECT_EQ(output(sw, "sviMapping"), Json::object());
  EXPECT_EQ(members(sw, 101), "Cpu:tagged");
  EXPECT_EQ(members(sw, 102), "Cpu:tagged");
  EXPECT_THAT(writtenByRestart(sw), testing::IsEmpty());
}

TEST(PrivateVlan, AMappingTrunkTranslatesThePrimaryToItsSmallestSecondary) {
  const auto translated = [](const Switch& sw, const char* name) {
    return output(sw, "switchIntfConfig", name, "egressVlanXlate", "100:0", "vlanId");
  };
  const char* mapping = R"({"switchportMode": "trunk", "trunkPrivateVlanMapping": true})";
  Switch sw(all({family, port("Ethernet1", mapping), port("Ethernet2", mapping),
                 port("Ethernet2", R"({"egressVlanXlate": {"100:0": {"vlanId": 7}}})")}));
  EXPECT_EQ(members(sw, 101), "Ethernet1:tagged:receive Ethernet2:tagged:receive");
  EXPECT_EQ(translated(sw, "Ethernet1"), 101);
  // With 101 gone, 102 is the smallest secondary. Once 102 is normal too, none is left and
  // Ethernet1's entry disappears, while Ethernet2 keeps the 7 configured for it.
  sw.patch(vlan(101, "null"));
  EXPECT_EQ(translated(sw, "Ethernet1"), 102);
  sw.patch(secondary(102, "normal"));
  EXPECT_EQ(translated(sw, "Ethernet1"), nullptr);
  EXPECT_EQ(translated(sw, "Ethernet2"), 7);
}

// Each real change of a primary's translation is traced, as the port's own or as its primary's.
TEST(PrivateVlan, EachChangeOfAPrimarysTranslationIsTraced) {
  // The doubled spaces are part of the text searched for. The strings that end in "to " stop
  // before the secondary's id, so a row can count the prefix for any id or append one.
  const std::string byPort =
      "SwitchIntfSm::handleEgressVlanXlate(Ethernet1)  added egress  mapping from 100 to ";
  const std::string goneByPort = " Removing egress mapping for primary vlan:  100";
  const std::string byPrimary = "Add egress mapping from  100 to ";
  const std::string goneByPrimary = "Delete egress mapping from 100 to ";
  const struct {
    const char* name;
    PatchText patch;
    std::vector<std::pair<std::string, int>> counts;
  } steps[] = {
      {"the port maps private VLANs",
       port("Ethernet1", R"({"trunkPrivateVlanMapping": true})"),
       {{byPort + "101", 1}, {byPrimary, 0}}},
      {"a smaller secondary comes",
       secondary(99, "isolated"),
       {{byPrimary + "99", 1}, {byPort, 0}, {goneByPrimary, 0}}},
      {"it goes again", vlan(99, "null"), {{byPrimary + "101", 1}}},
      {"nothing changes for it", vlan(101, R"({"configuredName": "a"})"), {{byPrimary, 0}, {byPort, 0}}},
      {"the port stops mapping",
       port("Ethernet1", R"({"trunkPrivateVlanMapping": false})"),
       {{goneByPort, 1}, {goneByPrimary, 0}}},
      {"the port maps again",
       port("Ethernet1", R"({"trunkPrivateVlanMapping": true})"),
       {{byPort + "101", 1}}},
      {"the last secondaries go",
       all({secondary(101, "normal"), secondary(102, "normal")}),
       {{byPrimary + "102", 1}, {goneByPrimary + "102", 1}, {goneByPort, 0}}},
  };
  Switch sw(all({family, port("Ethernet1", R"({"switchportMode": "trunk"})")}));
  // In the last row 101 goes first, so the translation moves to 102 with one Add and then ends in
  // one Delete that names 102.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const std::string traces = tracesOf(sw, 8, step.patch);
    for (const auto& [text, count] : step.counts) EXPECT_EQ(countOf(traces, text), count) << text;
  }
}

TEST(PrivateVlan, AConfiguredTranslationOverridesThePrimarysOwnForAsLongAsItIsThere) {
  Switch sw(
      all({family, port("Ethernet1", R"({"switchportMode": "trunk", "trunkPrivateVlanMapping": true})")}));
  // Parsing "null" gives a JSON null, which deletes the configured entry; the derived 101 then
  // returns without any change to the VLANs.
  for (const auto& [configured, vlanId] : {std::pair{R"({"vlanId": 7})", 7}, {"null", 101}}) {
    sw.patch(port("Ethernet1", Json{{"egressVlanXlate", {{"100:0", Json::parse(configured)}}}}));
    EXPECT_EQ(output(sw, "switchIntfConfig", "Ethernet1", "egressVlanXlate", "100:0", "vlanId"), vlanId);
  }
}

}  // namespace
}  // namespace Testing
