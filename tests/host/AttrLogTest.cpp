/*
 * Describes the attribute log, the stream of JSON lines in which the agent tells its host about
 * changes. Tests change entities directly or by patches and compare the lines: what is logged, in
 * which form and order, and what is left out. They also stall the reader to see that nothing gets
 * lost, and replay the log on a second switch to show that inputs plus log reproduce the outputs.
 * Most first call takeLog() to drop the lines of the start.
 */
#include <gmock/gmock.h>

#include "model/BridgingInput.h"
#include "model/Interface.h"
#include "support/Switch.h"

namespace Testing {
namespace {

using testing::IsEmpty;

// A standby agent leaves these outputs alone, so a test can write them in its place.
constexpr const char* standby = R"({"redundancy/status": {"protocol": "stateful", "mode": "standby"}})";
const Lanx::IntfId ethernet1("Ethernet1");
constexpr Bridging::VlanId vlan10(10);

TEST(AttrLog, HasOneLineForEachChangeOfAMountedEntity) {
  Switch sw(standby);
  sw.takeLog();
  const auto config = sw.entity<Bridging::Config>("bridging/config");
  const auto vlan = config->vlanConfigIs(vlan10, true);
  vlan->intfIs(ethernet1, {.tagged = true});
  // The same value again is no change and gets no line.
  vlan->intfIs(ethernet1, {.tagged = true});
  vlan->intfDel(ethernet1);
  // Two lines, as the fdbConfig entry is created before the group is added to it.
  config->fdbConfigIs(10)->ethGroupIs(Lanx::EthAddr("01:00:5e:00:00:01"));
  vlan->configuredNameIs("a\"b");
  config->vlanConfigDel(vlan10);
  // The pointer keeps the VLAN alive after its deletion, but it no longer has a path under which
  // it could be logged.
  vlan->configuredNameIs("no longer in the tree");
  EXPECT_EQ(sw.takeLog(), parseLines(R"({"bridging/config": {"vlanConfig": {"10": {"internal": true}}}}
{"bridging/config": {"vlanConfig": {"10": {"intf": {"Ethernet1": {"tagged": true, "untaggedNonNative": false, "direction": "both"}}}}}}
{"bridging/config": {"vlanConfig": {"10": {"intf": {"Ethernet1": null}}}}}
{"bridging/config": {"fdbConfig": {"10": {}}}}
{"bridging/config": {"fdbConfig": {"10": {"ethGroup": {"01:00:5e:00:00:01": {}}}}}}
{"bridging/config": {"vlanConfig": {"10": {"configuredName": "a\"b"}}}}
{"bridging/config": {"vlanConfig": {"10": null}}})"));
}

TEST(AttrLog, TellsOfDirectoryEntriesAndReferences) {
  Switch sw(standby);
  sw.takeLog();
  const auto dir = sw.entity<Vek::Dir>("interface/config/eth/phy/slice");
  const auto filled = Vek::make<Interface::EthIntfConfigDir>("1");
  const auto target = filled->intfConfigIs(ethernet1);
  // Filled before it is attached, so nothing is logged yet. On attaching, one line names the type
  // and the next carries the content.
  target->mtuIs(9000);
  dir->entityPtrIs(filled);
  const auto status = sw.entity<Interface::AllIntfStatusDir>("interface/status/all")->intfStatusIs(ethernet1);
  // A reference is logged as path, collection and key of its target.
  status->intfConfigIs(target);
  dir->entityPtrDel("1");
  // The directory was detached just before, so its new entry has no path either, and the reference
  // is logged as null.
  status->intfConfigIs(filled->intfConfigIs(Lanx::IntfId("Ethernet2")));
  EXPECT_EQ(sw.takeLog(),
            parseLines(R"({"interface/config/eth/phy/slice/1": {"@type": "Interface::EthIntfConfigDir"}}
{"interface/config/eth/phy/slice/1": {"intfConfig": {"Ethernet1": {"mtu": 9000}}}}
{"interface/status/all": {"intfStatus": {"Ethernet1": {}}}}
{"interface/status/all": {"intfStatus": {"Ethernet1": {"intfConfig": {"@ref": ["interface/config/eth/phy/slice/1", "intfConfig", "Ethernet1"]}}}}}
{"interface/config/eth/phy/slice/1": null}
{"interface/status/all": {"intfStatus": {"Ethernet1": {"intfConfig": null}}}})"));
}

TEST(AttrLog, LeavesOutAPatchButNotTheReactionsInsideIt) {
  Switch sw(standby);
  sw.takeLog();
  sw.patch(cli(R"({"sourceDetail": "typed"})"));
  EXPECT_THAT(sw.takeLog(), IsEmpty());

  // Becoming active makes the agent write outputs of its own. Those are logged, the two inputs are
  // not.
  sw.write(R"({"redundancy/status": {"mode": "active"}, "wup/hardware/status": {"inProgress": true}})");
  const std::string log = sw.takeLogText();
  EXPECT_THAT(log, testing::HasSubstr(R"({"bridging/input/config/eth":{"switchIntfConfigPriority":10}})"));
  EXPECT_THAT(log, testing::Not(testing::ContainsRegex("redundancy/status|wup/hardware/status")));
}

TEST(AttrLog, KeepsEveryLineInOrderWhileNobodyReads) {
  constexpr int count = 20000;
  Switch sw(standby);
  sw.takeLog();
  sw.logStalledIs(true);
  const auto config = sw.entity<Bridging::Config>("bridging/config");
  std::string expected;
  for (int i = 0; i < count; ++i) {
    config->vlanConfigSourceDetailIs(std::to_string(i));
    expected += R"({"bridging/config":{"vlanConfigSourceDetail":")" + std::to_string(i) + "\"}}\n";
    // Turns in between let the log meet the full socket several times while more lines keep
    // coming.
    if (i % 1000 == 0) sw.turn();
  }
  sw.turn();
  // The turn before took what work there was. This one must find nothing to do, although unsent
  // lines remain.
  EXPECT_FALSE(sw.turn()) << "a full socket must let the loop sleep";
  sw.logStalledIs(false);
  sw.settle();
  // EXPECT_EQ would print both texts of 20000 lines on a failure.
  EXPECT_TRUE(sw.takeLogText() == expected);
}

TEST(AttrLog, ReplayedOverTheInputsGivesTheOutputs) {
  const PatchText inputs[] = {
      at("interface/config/eth/intf", R"({"intfConfig": {"Ethernet1": {}, "Ethernet2": {}}})"),
      cli(R"({"vlanConfig": {"1": {}, "10": {"configuredName": "users"}, "20": {}},
              "switchIntfConfig": {"Ethernet1": {"switchportMode": "trunk"}, "Ethernet2": {"enabled": false}},
              "fdbConfig": {"10": {"configuredHost": {"02:00:00:00:00:09": {"intf": "Ethernet1"}}}}})"),
      cli(R"({"vlanConfig": {"20": null}, "switchIntfConfig": {"Ethernet1": {"trunkAllowedVlans": "10"}}})"),
  };
  Switch active;
  // As a standby it leaves the outputs alone, so they can come only from the replayed lines.
  Switch replica(standby);
  for (const PatchText& input : inputs) {
    active.patch(input);
    // The log leaves out what a patch itself sets, so the replica needs the inputs as well, ahead
    // of the reactions to them.
    replica.write(input);
    for (const Json& line : active.takeLog()) replica.write(line);
  }
  // Makes sure that there is a result worth comparing, as two empty outputs would be equal too.
  ASSERT_EQ(active.get("bridging/config", "vlanConfig", 10, "intf", "Ethernet1", "tagged"), true);
  EXPECT_EQ(replica.get("bridging"), active.get("bridging"));
}

}  // namespace
}  // namespace Testing
