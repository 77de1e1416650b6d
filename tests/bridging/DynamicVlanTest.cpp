/*
 * Tests how VLANs requested by dynamic sources come and go, who owns them and which ports they
 * get. Most tests send a series of patches to one Switch and compare the owner or the members of
 * VLAN 10 after each. The steps build on each other, so their order is part of the test. One test
 * inserts ready-made entities instead of patching.
 */
#include <gmock/gmock.h>

#include "bridging/Bridging.h"
#include "model/BridgingInput.h"

namespace Testing {
namespace {

const PatchText trunk = port("Ethernet1", R"({"switchportMode": "trunk"})");
const PatchText mvrp10 = dynamicSource("mvrp", R"({"vlans": "10"})");

// The trunk groups follow the source as compact JSON, as in: b {"g":true}. A group set to false is
// expected to be absent there.
std::string owner(const Switch& sw) {
  const Json out = output(sw, "vlanConfig", 10);
  return out.is_null() ? "nobody" : out["configSource"].get<std::string>() + " " + out["trunkGroup"].dump();
}

TEST(DynamicVlan, BelongsToTheHighestRankThatHasAsked) {
  Switch sw;
  const struct {
    PatchText patch;
    const char* owner;
  } steps[] = {
      {dynamicSource("b", R"({"vlans": "10", "trunkGroup": {"g": true, "h": false}})"), R"(b {"g":true})"},
      {dynamicSource("a", R"({"vlans": "9-11"})"), R"(b {"g":true})"},
      {dynamicSource("a", R"({"configPriority": 5})"), "a {}"},
      {dynamicSource("a", R"({"configPriority": 0})"), "a {}"},
      {dynamicSource("b", R"({"vlans": "10,12"})"), R"(b {"g":true})"},
      {vlan(10), "cli {}"},
      {dynamicSource("b", "null"), "cli {}"},
      {vlan(10, "null"), "a {}"},
      {dynamicSource("a", R"({"vlans": ""})"), "nobody"},
  };
  for (const auto& step : steps) {
    sw.patch(step.patch);
    EXPECT_EQ(owner(sw), step.owner) << step.patch.text;
  }
}

TEST(DynamicVlan, GetsItsNameItsCpuAndThePortsThatWantItAsNative) {
  Switch sw(all({vlanIntf("Vlan10"), trunk, port("Ethernet2", R"({"accessVlan": 10})")}));
  sw.patch(dynamicSource("a", R"({"vlans": "10"})"));
  EXPECT_EQ(output(sw, "vlanConfig", 10, "configuredName"), "VLAN0010");
  EXPECT_EQ(members(sw, 10), "Cpu:tagged Ethernet1:tagged Ethernet2");
  sw.patch(dynamicSource("a", "null"));
  // The port still wants VLAN 10, but with the VLAN gone its native VLAN reads 0.
  EXPECT_EQ(modeAndNative(sw, "Ethernet2"), "access 0");
}

TEST(DynamicVlan, MvrpsIsPrunedFromTrunksForAsLongAsItAsks) {
  Switch sw(trunk);
  const struct {
    PatchText patch;
    const char* members;
  } steps[] = {
      {mvrp10, ""},
      {client("c", R"({"vlans": {"Ethernet1": "10"}})"), "Ethernet1:tagged"},
      {client("c", "null"), ""},
      {dynamicSource("mvrp", R"({"vlans": ""})"), "no VLAN"},
      {vlan(10), "Ethernet1:tagged"},
      {all({mvrp10, dynamicSource("z", R"({"vlans": "10"})")}), "Ethernet1:tagged"},
      {vlan(10, "null"), ""},
      {dynamicSource("mvrp", "null"), "Ethernet1:tagged"},
      {mvrp10, ""},
  };
  for (const auto& step : steps) {
    sw.patch(step.patch);
    EXPECT_EQ(members(sw, 10), step.members) << step.patch.text;
  }
}

TEST(DynamicVlan, IsPrunedWhileMvrpSharesItWhoeverOwnsItOrAskedFirst) {
  // One name sorts before "mvrp" and one after it, and each is tried in both orders of asking, so
  // neither name order nor arrival can decide the result.
  for (const char* name : {"a", "z"}) {
    for (const bool mvrpFirst : {true, false}) {
      SCOPED_TRACE(name + std::to_string(mvrpFirst));
      const PatchText other = dynamicSource(name, R"({"vlans": "10"})");
      Switch sw(trunk);
      sw.patch(mvrpFirst ? mvrp10 : other);
      sw.patch(mvrpFirst ? other : mvrp10);
      EXPECT_EQ(members(sw, 10), "");
      EXPECT_THAT(writtenByRestart(sw), testing::IsEmpty());
      sw.patch(vlan(10));
      EXPECT_EQ(members(sw, 10), "Ethernet1:tagged");
      sw.patch(vlan(10, "null"));
      EXPECT_EQ(members(sw, 10), "");
      sw.patch(dynamicSource("mvrp", R"({"vlans": ""})"));
      EXPECT_EQ(members(sw, 10), "Ethernet1:tagged");
    }
  }
}

TEST(DynamicVlan, AnEntryThatArrivesFilledCountsAtOnce) {
  Switch sw(trunk);
  const auto source = Vek::make<Bridging::Input::VlanIdSet>("mvrp");
  // The list is filled before the entity enters the directory, so the agent has to read it on
  // arrival and can't wait for a later change of the attribute.
  source->vlansIs("10");
  sw.entity<Vek::Dir>("bridging/input/dynvlan/vlan")->entityPtrIs(source);
  EXPECT_EQ(members(sw, 10), "");

  const auto allowed = Vek::make<Bridging::Input::AllowedVlans>("c");
  allowed->vlansIs(Lanx::IntfId("Ethernet1"), "10");
  sw.entity<Vek::Dir>("bridging/input/dynvlan/allowedvlan")->entityPtrIs(allowed);
  EXPECT_EQ(members(sw, 10), "Ethernet1:tagged");
}

TEST(DynamicVlan, APortStaysInATrunkGroupWhileAnyClientListsIt) {
  const char* listed = R"({"trunkGroup": {"g": {"intfList": {"Ethernet1": true}}}})";
  Switch sw(
      all({trunk, vlan(10, R"({"trunkGroup": {"g": true}})"), client("a", listed), client("b", listed)}));
  sw.patch(client("a", "null"));
  EXPECT_EQ(members(sw, 10), "Ethernet1:tagged");
  // The entry stays but is set to false, which must count the same as not being listed.
  sw.patch(client("b", R"({"trunkGroup": {"g": {"intfList": {"Ethernet1": false}}}})"));
  EXPECT_EQ(members(sw, 10), "");
  sw.restart();
  EXPECT_EQ(members(sw, 10), "");
}

}  // namespace
}  // namespace Testing
