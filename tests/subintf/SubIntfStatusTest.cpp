// No parent has a kernel device here, so no subinterface gets one.

#include "subintf/KernelDeviceName.h"
#include "subintf/SubIntfConfigCodef.h"
#include "subintf/SubIntfTest.h"

namespace Testing {
namespace {

using SubIntfStatus = SubIntfTest;

constexpr const char* first = "Ethernet1.1";
constexpr const char* second = "Ethernet1.2";

// Each step mends one failure, so the result must move on to the next check, and its place in the
// table shows the order of the checks. The encapsulation step breaks something instead: the parent
// is still not routed, which alone gives dormant, so lowerLayerDown proves that encapsulation is
// looked at earlier.
TEST_F(SubIntfStatus, FirstFailingCheckDecides) {
  struct Step {
    const char* failing;
    Json mend;  // Of the check before.
    std::string operStatus;
    // Tells apart two states that are both dormant: false for a duplicate id, true when just the
    // hardware's answer is outstanding.
    bool programInHw;
  };
  // Everything starts out wrong.
  const Step steps[] = {
      {"enabled", blank, "down", false},
      {"bridge address", config(second, {{"enabledStateLocal", "enabled"}}), "down", false},
      {"VLAN id", {{"bridging/config", {{"bridgeMacAddr", bridgeMac}}}}, "lowerLayerDown", false},
      {"VLAN id out of range", tag(second, 4095), "lowerLayerDown", false},
      {"duplicate", tag(second, 10), "dormant", false},
      {"parent missing", all({tag(second, 20), config(second, {{"encapType", "dot1q"}})}), "lowerLayerDown",
       false},
      {"parent down", parent("Ethernet1", {{"operStatus", "down"}}), "lowerLayerDown", false},
      {"parent not routed", parent("Ethernet1", {{"operStatus", "up"}}), "dormant", false},
      {"encapsulation", config(second, {{"encapType", "none"}}), "lowerLayerDown", false},
      {"hardware", all({config(second, {{"encapType", "dot1q"}}), parent("Ethernet1", routedAndUp)}),
       "dormant", true},
      {"nothing", hardware(second, programmed), "up", true},
      // Without its hardware entry it is no longer set up, as at a fresh start.
      {"hardware entry gone", hardware(second, nullptr), "unknown", false},
      {"hardware entry new", hardware(second, blank), "dormant", true},
      {"nothing, by the new entry", hardware(second, programmed), "up", true},
      {"parent gone", parent("Ethernet1", nullptr), "lowerLayerDown", false},
      {"enabled alone",
       all({parent("Ethernet1", routedAndUp), config(second, {{"enabledStateLocal", "shutdown"}})}), "down",
       false},
  };
  // Not boot, which would supply the bridge address and the parent that have to be missing at
  // first. The later patches override the working values that subIntf sets.
  sw.emplace(all({supported(true), subIntf(first, 10), subIntf(second, 0),
                  hardware(second, {{"hardwareSuccess", false}}),
                  config(second, {{"enabledStateLocal", "shutdown"}, {"encapType", "none"}})}));
  Json previous = "unknown";
  int changes = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.failing);
    sw->patch(step.mend);
    EXPECT_EQ(statusOf(second), step.operStatus);
    EXPECT_EQ(statusOf(second, "programInHw"), step.programInHw);
    // Counts a step just when its status differs from the one before. The first goes from unknown
    // to down and makes 1, the second is down again and leaves 1, the third is lowerLayerDown and
    // makes 2.
    changes += std::exchange(previous, step.operStatus) != step.operStatus;
    EXPECT_EQ(statusOf(second, "operStatusChange")["count"], changes);
  }
}

TEST_F(SubIntfStatus, FirstUserOfAnIdStaysValidUntilItIsEvaluatedAgain) {
  // The port channel uses id 10 as well, but on another parent, so it is no duplicate and is up at
  // the end.
  boot(all({subIntf(first, 10), subIntf("Port-Channel1.1", 10), parent("Port-Channel1", routedAndUp)}));
  sw->patch(all({subIntf(second, 10), subIntf("Ethernet1.3", 10)}));
  EXPECT_EQ(statusOf(first), "up");
  EXPECT_EQ(statusOf(second), "dormant");

  // One of the later claimants leaves. This must not make the first user lose its place, although
  // the id is still shared.
  sw->patch(config("Ethernet1.3", nullptr));
  EXPECT_EQ(statusOf(first), "up");

  // The parent's fall and return have the first user evaluated again. Now it counts as a duplicate
  // like the others and turns dormant.
  sw->write(parent("Ethernet1", {{"operStatus", "down"}}));
  sw->patch(parent("Ethernet1", routedAndUp));
  EXPECT_EQ(statusOf(first), "dormant");

  // With the first on 11, id 10 has a single user left on Ethernet1, and that one comes up without
  // a patch of its own.
  sw->patch(tag(first, 11));
  for (const char* name : {first, second, "Port-Channel1.1"}) EXPECT_EQ(statusOf(name), "up") << name;
}

TEST_F(SubIntfStatus, WaitsForWhicheverInputComesLast) {
  const Json inputs[] = {config(first, {{"encapType", "dot1q"}, {"vlanId", 10}}), status(first, blank),
                         statusLocal(first, blank), hardware(first, programmed), supported(true)};
  for (const Json& last : inputs) {
    SCOPED_TRACE(last.dump());
    sw.reset();
    // The patch is merged last and overrides the support that boot grants, so this input can be
    // the late one too.
    boot(supported(false));
    for (const Json& input : inputs) {
      // Compared by value, which leaves out exactly one, as the five patches all differ.
      if (input != last) sw->patch(input);
    }
    // Time for retries to show up. A missing input is waited for, so none may be queued and the
    // status may not be up early.
    sw->advance(5);
    EXPECT_NE(statusOf(first), "up");
    EXPECT_TRUE(machine().retryIntfCollection().empty());

    sw->patch(last);
    EXPECT_EQ(statusOf(first), "up");
    EXPECT_EQ(statusOf(first, "maxMtu"), 9000);
  }
}

TEST_F(SubIntfStatus, FollowsEntriesThatAreMadeAnew) {
  boot(subIntf(first, 10));
  sw->patch(all({status(first, nullptr), statusLocal(first, nullptr)}));
  // The changes come while there is no status entry to write to. The new blank entries must then
  // be filled completely, including values that did not change, such as maxMtu.
  sw->patch(all({config(first, {{"mtu", 1400}, {"addr", "02:00:00:00:00:02"}}), tag(first, 11)}));
  sw->patch(all({status(first, blank), statusLocal(first, blank)}));
  EXPECT_EQ(statusOf(first), "up");
  EXPECT_EQ(statusOf(first, "maxMtu"), 9000);

  sw->write(config(first, nullptr));
  // The new entry has no VLAN id, and nothing of the old one may linger. That the second
  // subinterface can take 11 below shows that the id was given back as well.
  sw->patch(config(first, blank));
  EXPECT_EQ(statusOf(first), "lowerLayerDown");
  sw->patch(subIntf(second, 11));
  EXPECT_EQ(statusOf(second), "up");
}

TEST_F(SubIntfStatus, NewFrameSizeReachesTheStatuses) {
  // The second one has no hardware entry and so is not set up. The new limit has to reach its
  // neighbour all the same.
  boot(all({subIntf(first, 10), subIntf(second, 20), hardware(second, nullptr)}));
  sw->patch(R"({"bridging/hwcapabilities": {"maxFrameSizeWithoutL2Encapsulation": 2000}})");
  EXPECT_EQ(statusOf(first, "maxMtu"), 2000);
}

// What the other supervisor wrote stays until then, and a fresh start's limit comes with the takeover.
TEST_F(SubIntfStatus, TakeoverWritesTheFrameSize) {
  // 9000 is what maxMtu shows in tests that set no limit, so this round checks that the takeover
  // writes even an unchanged limit; 2000 is a changed one.
  for (const int frameSize : {9000, 2000}) {
    sw.reset();
    // 1234 matches neither limit, so it is clear whether the standby has overwritten it.
    boot(all({redundancy("standby"), subIntf(first, 10), status(first, {{"maxMtu", 1234}})}));
    sw->patch(Json{{"bridging/hwcapabilities", {{"maxFrameSizeWithoutL2Encapsulation", frameSize}}}});
    EXPECT_EQ(statusOf(first, "maxMtu"), 1234);
    sw->patch(redundancy("active"));
    EXPECT_EQ(statusOf(first, "maxMtu"), frameSize);
  }
}

TEST_F(SubIntfStatus, RemovalBeforeInitializationGivesEverythingBack) {
  // Without the hardware entry the subinterface does not get as far as being set up, yet objects
  // for it and its parent exist already. Removal has to free both.
  boot(all({subIntf(first, 10), hardware(first, nullptr)}));
  EXPECT_EQ(machine().intf().size(), 1);
  EXPECT_EQ(machine().parentIntf().size(), 1);

  sw->patch(config(first, nullptr));
  EXPECT_TRUE(machine().intf().empty());
  EXPECT_TRUE(machine().parentIntf().empty());
  EXPECT_TRUE(machine().retryIntfCollection().empty());
}

TEST_F(SubIntfStatus, IgnoresWhatIsNoSubinterfaceWithinTheLimits) {
  boot(blank);
  // The numbers 0 and 4095 lie just outside the limits and the rest are no subinterface names.
  // They get the full set of entries, so the name is the one thing against them, and unknown shows
  // that the status was not touched.
  for (const char* name : {"Ethernet1.0", "Ethernet1.4095", "Ethernet1", "Vlan10", "Cpu"}) {
    sw->patch(subIntf(name, 10));
    EXPECT_EQ(statusOf(name), "unknown") << name;
    sw->patch(config(name, nullptr));
  }
  // The highest number allowed. It can use id 10 because the configurations above were deleted one
  // by one.
  sw->patch(subIntf("Ethernet1.4094", 10));
  EXPECT_EQ(statusOf("Ethernet1.4094"), "up");
}

TEST_F(SubIntfStatus, OnlySuccessEndsTheWaitForTheHardware) {
  boot(all({{{"wup/hardware/status", {{"inProgress", true}, {"reloadType", "hitless"}}}},
            subIntf(first, 10),
            hardware(first, {{"hardwareSuccess", false}})}));
  const auto& waiting = sw->agent().wupState()->subIntfWaitQ();
  EXPECT_EQ(waiting.size(), 1);
  // With the parent down, the hardware's success alone does not bring the subinterface up, so it
  // has to stay in the queue until the parent is back.
  sw->patch(parent("Ethernet1", {{"operStatus", "down"}}));
  sw->patch(hardware(first, programmed));
  EXPECT_EQ(waiting.size(), 1);
  sw->patch(parent("Ethernet1", routedAndUp));
  EXPECT_TRUE(waiting.empty());
}

TEST_F(SubIntfStatus, ReleasesPauseWhileTheAttributeLogIsFull) {
  constexpr size_t count = 3000;
  boot(blank);
  sw->logStalledIs(true);
  // The numbers 1 to 3000 are all within the limits, and as VLAN ids they are distinct, so nothing
  // is held back as a duplicate.
  for (size_t i = 1; i <= count; ++i)
    sw->write(subIntf("Ethernet1." + std::to_string(i), static_cast<int>(i)));
  // A fixed number of turns while the log is stalled. A backlog that remains shows that the
  // releases paused and were not all pushed through.
  for (int turn = 0; turn < 100; ++turn) sw->turn();
  EXPECT_GT(machine().subIntfConfigCodef()->backlogSize(), 0);

  sw->logStalledIs(false);
  sw->settle();
  // Once the log drains, the paused releases must resume by themselves and lose no entry.
  EXPECT_EQ(machine().intf().size(), count);
}

TEST(SubIntfDeviceName, MapsBothWays) {
  const std::pair<const char*, const char*> names[] = {
      {"Ethernet3/1.100", "et3_1.100"}, {"Port-Channel12.7", "po12.7"}, {"Ethernet3/1", "et3_1"}};
  for (const auto& [intf, device] : names) {
    EXPECT_EQ(Orvo::kernelDeviceName(Lanx::IntfId(intf)), device);
    EXPECT_EQ(Orvo::getIntfIdFromKernelDeviceName(device), Lanx::IntfId(intf));
  }
  // Each breaks a rule of the naming, such as case, a port of 0, a second dot or a leading zero.
  // If et1.05 were accepted, it would name the same interface as et1.5, and the mapping would no
  // longer be one to one.
  for (const char* device :
       {"", "po", "Et1.5", "et0_1.5", "eth1", "vlan10", "et1.x", "et1.5.6", "po1_1", "et1.05"}) {
    EXPECT_TRUE(Orvo::getIntfIdFromKernelDeviceName(device).empty()) << device;
  }
}

}  // namespace
}  // namespace Testing
