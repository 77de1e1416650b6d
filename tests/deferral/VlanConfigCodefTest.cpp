/*
 * Follows VLANs from the configuration sources to bridging/config in a running agent. A new VLAN
 * enters a backlog that the event loop works off in slices, while changes to a VLAN that was
 * already copied show up at once. The tests use write() to look at the state in which VLANs still
 * wait and settle() to drain it; after patch() they read the output directly. Where a second
 * source takes over by priority, the expected output comes from a switch that started with that
 * configuration.
 */
#include "deferral/VlanConfigCodef.h"

#include <gmock/gmock.h>

#include "agent/Agent.h"
#include "bridging/BridgingConfigSm.h"
#include "support/Switch.h"

namespace Testing {
namespace {

using testing::ElementsAre;

constexpr const char* otherPath = "bridging/input/config/other";

Json vlan10(const Json& attributes) { return {{"vlanConfig", {{"10", attributes}}}}; }

// Both ends are included, so vlanRange(5, 5) gives one VLAN.
Json vlanRange(int first, int last) {
  Json vlans;
  for (int vlanId = first; vlanId <= last; ++vlanId) vlans[std::to_string(vlanId)] = Json::object();
  return {{"vlanConfig", vlans}};
}

Orvo::VlanConfigCodef& copier(const Switch& sw) { return *sw.agent().bridgingConfigSm()->vlanConfigCodef(); }
Json output(const Switch& sw) { return sw.get("bridging/config", "vlanConfig"); }

TEST(VlanConfigCodef, ANewVlanWaitsAndItsChangesDoNot) {
  Switch sw;
  sw.write(cli(vlan10({{"configuredName", "a"}, {"trunkGroup", {{"old", true}}}})));
  EXPECT_EQ(output(sw), Json::object());
  sw.settle();
  EXPECT_EQ(output(sw)["10"]["configuredName"], "a");

  // There is no settle() after this write, so the comparison below holds only if changes to a
  // copied VLAN bypass the backlog.
  sw.write(cli(vlan10(Json::parse(R"({"configuredName": "b", "adminState": "suspended",
      "vlanTypeAndPrimaryVlan": {"vlanType": "isolated", "primaryVlan": 5},
      "trunkGroup": {"old": null, "new": true}})"))));
  const Json in = sw.get(cliPath, "vlanConfig", 10);
  // Compares attribute by attribute from the input side, since the output may hold more, such as
  // configSource.
  for (const auto& [name, value] : in.items()) EXPECT_EQ(output(sw)["10"][name], value) << name;
}

TEST(VlanConfigCodef, AChangeOfSourceRebuildsOnlyTheVlansThatDiffer) {
  // The last member is the backlog size right after the switch of source: 1 if VLAN 10 must be
  // rebuilt, 0 if it counts as equal. A trunk group set to false counts as absent, so a:false to
  // b:false gives 0, but a:true to b:false gives 1.
  const struct {
    const char* before;
    const char* after;
    uint32_t waiting;
  } cases[] = {
      {R"({"configuredName": "a"})", R"({"configuredName": "a"})", 0},
      {R"({"trunkGroup": {"a": false}})", R"({"trunkGroup": {"b": false}})", 0},
      {R"({"configuredName": "a"})", R"({"configuredName": "b"})", 1},
      {"{}", R"({"adminState": "suspended"})", 1},
      {"{}", R"({"vlanTypeAndPrimaryVlan": {"primaryVlan": 5}})", 1},
      {R"({"trunkGroup": {"a": true}})", R"({"trunkGroup": {"b": false}})", 1},
      {R"({"trunkGroup": {"a": false}})", R"({"trunkGroup": {"b": true}})", 1},
  };
  for (const auto& [before, after, waiting] : cases) {
    SCOPED_TRACE(std::string(before) + " to " + after);
    Json expected = output(Switch(cli(vlan10(Json::parse(after)))))["10"];
    Switch sw(cli(vlan10(Json::parse(before))));
    sw.patch(at(otherPath, R"({"@type": "Bridging::Input::Config"})"));
    sw.patch(at(otherPath, vlan10(Json::parse(after))));
    // The priority comes last, so the VLAN already stands in both sources when the choice between
    // them changes, and write() leaves the backlog unsettled for the count below.
    sw.write(at(otherPath, R"({"vlanConfigPriority": 200})"));
    EXPECT_EQ(copier(sw).backlogSize(), waiting);
    sw.settle();

    // From now on only the new source counts.
    sw.patch(at(otherPath, vlan10({{"configuredName", "new"}})));
    sw.patch(cli(vlan10({{"configuredName", "old"}})));
    // Apart from these two attributes the VLAN must equal that of a fresh start, so nothing of the
    // old source may linger.
    expected.update({{"configuredName", "new"}, {"configSource", "other"}});
    EXPECT_EQ(output(sw)["10"], expected);
  }
}

// A VLAN that the new source configures alike is not copied again, yet it names its new source: a dynamic
// source reads the name to find out whether it owns the VLAN. The oracle is a fresh start.
TEST(VlanConfigCodef, AVlanThatTheNewSourceConfiguresAlikeNamesIt) {
  const PatchText before = cli(R"({"vlanConfig": {"10": {"configuredName": "ten"}, "20": {}}})");
  const PatchText alpha = at("bridging/input/config/alpha", R"({"@type": "Bridging::Input::Config",
      "vlanConfigPriority": 200, "vlanConfig": {"10": {"configuredName": "ten"}}})");
  Switch sw(before);
  sw.patch(alpha);
  // VLAN 20 is missing from alpha and so goes: the winning source replaces the other as a whole
  // instead of being merged with it.
  EXPECT_EQ(output(sw).size(), 1);
  EXPECT_EQ(output(sw)["10"]["configSource"], "alpha");

  // The two patches name different paths, so a merge of the top-level keys keeps both sources
  // intact.
  Json both = Json::parse(before.text);
  both.update(Json::parse(alpha.text));
  EXPECT_EQ(Json::diff(Switch(both).get("bridging/config"), sw.get("bridging/config")), Json::array());
  sw.restart();
  EXPECT_THAT(sw.takeLogText(), testing::Not(testing::HasSubstr("bridging/config")));
}

TEST(VlanConfigCodef, AVlanThatIsDeletedAndAddedAgainFollowsItsNewEntry) {
  for (const char* name : {"same", "different"}) {
    for (const bool waitsInBetween : {false, true}) {
      SCOPED_TRACE(testing::Message() << name << ", waits " << waitsInBetween);
      Switch sw(cli(vlan10({{"configuredName", "same"}})));
      sw.write(cli(vlan10(nullptr)));
      // Runs the handler by hand between the deletion and the new entry. In the other variant the
      // copier may meet both changes together.
      if (waitsInBetween) copier(sw).handleVlanConfig();
      sw.patch(cli(vlan10({{"configuredName", name}})));
      EXPECT_EQ(output(sw)["10"]["configuredName"], name);
      // A second change shows that the copier now watches the new entry and not the deleted one,
      // which the first check cannot tell if both names are "same".
      sw.patch(cli(vlan10({{"configuredName", "later"}})));
      EXPECT_EQ(output(sw)["10"]["configuredName"], "later");
    }
  }
}

TEST(VlanConfigCodef, AVlanThatLeavesWhileItWaitsLeavesNothing) {
  Switch sw(cli(vlan10(Json::object())));
  // Without settling, VLAN 10 is still in the backlog after the restart, which the next line makes
  // sure of.
  sw.restart("{}", /*settle=*/false);
  ASSERT_EQ(copier(sw).backlogSize(), 1);
  sw.patch(cli(vlan10(nullptr)));
  EXPECT_EQ(output(sw), Json::object());

  sw.takeLog();
  // Added by write() and deleted before the loop has had a turn, the VLAN must not leave even a
  // pair of log lines.
  sw.write(cli(vlan10(Json::object())));
  sw.patch(cli(vlan10(nullptr)));
  EXPECT_THAT(sw.takeLog(), ElementsAre());
}

TEST(VlanConfigCodef, ASliceThatIsOutOfTimeGoesOnWhereItStopped) {
  Switch sw;
  // With a quantum of 0 a slice ends after one VLAN: of 10, 11 and 12, two still wait once the
  // first is out.
  copier(sw).backlogQuantumIs(0);
  sw.write(cli(vlanRange(10, 12)));
  while (output(sw).empty()) sw.turn();
  EXPECT_EQ(copier(sw).backlogSize(), 2);

  // VLAN 5 arrives while 11 and 12 wait. It has the lowest number but must queue behind them.
  sw.write(cli(vlanRange(5, 5)));
  sw.takeLog();
  sw.settle();
  std::vector<std::string> order;
  for (const Json& line : sw.takeLog()) {
    const std::string vlanId = line.at("bridging/config").at("vlanConfig").begin().key();
    // A VLAN can take several log lines, so neighbours with the same number are folded into one. A
    // VLAN that was interrupted and resumed would appear twice.
    if (order.empty() || order.back() != vlanId) order.push_back(vlanId);
  }
  EXPECT_THAT(order, ElementsAre("11", "12", "5"));
}

TEST(VlanConfigCodef, AFullAttributeLogPausesItWithoutSpinning) {
  Switch sw;
  // The sixteen trunk ports join each new VLAN, which multiplies the log lines per VLAN and fills
  // the stalled log well before 1000 VLANs are copied.
  for (int port = 1; port <= 16; ++port) {
    sw.patch(cli(
        Json{{"switchIntfConfig", {{"Ethernet" + std::to_string(port), {{"switchportMode", "trunk"}}}}}}));
  }
  sw.logStalledIs(true);
  sw.write(cli(vlanRange(1, 1000)));
  while (sw.agent().attrLogAboveThresholdCount() == 0 && output(sw).size() < 1000) sw.turn();
  const uint32_t waiting = copier(sw).backlogSize();
  // Shows that the loop above ended because of the log and not because the work was done;
  // otherwise the rest would test nothing.
  ASSERT_GT(waiting, 0);

  const uint64_t slices = copier(sw).dispatchCount();
  // If a turn sleeps its full 0.01, about five fit into 0.05. The limit of 20 dispatches leaves
  // some slack, yet a copier that keeps rescheduling itself would exceed it.
  for (const Vek::Seconds end = Vek::now() + 0.05; Vek::now() < end;) Vek::activityManager().turn(0.01);
  EXPECT_EQ(copier(sw).backlogSize(), waiting);
  EXPECT_LT(copier(sw).dispatchCount() - slices, 20);

  sw.logStalledIs(false);
  sw.settle();
  EXPECT_EQ(sw.get("bridging/config", "vlanConfig", 1000, "intf").size(), 16);
}

}  // namespace
}  // namespace Testing
