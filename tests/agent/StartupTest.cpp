/*
 * Tests how the agent starts and stops: exported symbols and types, mounts, active and standby
 * starts, the wait for the "cli" source, the boot stages and the teardown. A Switch boots an agent
 * from a JSON text; patch() and write() then change its inputs, and the results are read through
 * get(), takeLog() or the agent's accessors. Tests that look at the moment before the event loop
 * has run use write(), or boot with settle set to false and call settle() themselves.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "agent/Agent.h"
#include "host/Runtime.h"
#include "support/HostProcess.h"
#include "support/Switch.h"
#include "vek/Type.h"

namespace Testing {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* stagesPath = "cell/1/stage/boot/config/inputDir/Orvo";
constexpr const char* standby = R"({"redundancy/status": {"protocol": "stateful", "mode": "standby"}})";

// Leaves the protocol out, so that the patch touches the mode alone.
PatchText mode(const char* name) { return at("redundancy/status", Json{{"mode", name}}); }
// The bridging machine is missing in standby and during a takeover that waits, so its presence
// shows that the active part has started.
bool isBridging(const Switch& sw) { return sw.agent().bridgingConfigSm() != nullptr; }

// Searches the demangled dynamic symbols of the library. The leading " T " demands a strong code
// symbol, and the match ends at the opening parenthesis, so a change of parameters does not
// disturb it, while a renamed or inline factory does.
TEST(Library, ExportsEveryFactory) {
  const TempDir dir;
  // ORVO_LIB_DIR has to be a string literal, as it is joined to its neighbours at compile time.
  // The slash binds tighter than the plus, so the output goes to the file "symbols" in the
  // temporary directory.
  const std::string command = "nm -DC --defined-only " ORVO_LIB_DIR "/liborvo.so >" + dir / "symbols";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string symbols = fileText(dir / "symbols");
  for (const std::string name : {"Orvo::agent",
                                 "Orvo::bridgingConfigSm",
                                 "Orvo::inputSelectorSm",
                                 "Orvo::inputFdbConfigSm",
                                 "Orvo::fdbConfigSm",
                                 "Orvo::vlanConfigSm",
                                 "Orvo::dynVlanSm",
                                 "Orvo::dynAllowedVlanSm",
                                 "Orvo::vlanConfigCodef",
                                 "Orvo::switchIntfConfigCodef",
                                 "Orvo::vlanIntfCommon",
                                 "Orvo::vlanIntfSm",
                                 "Orvo::VlanIntfSm::fabricInterfaceReactor",
                                 "Orvo::vlanIntfConfigCodef",
                                 "Orvo::subIntfSm",
                                 "Orvo::subIntfConfigCodef",
                                 "VlanOperStatus::root",
                                 "MacEventMon::macEventMonSm",
                                 "Orvo::wupSm",
                                 "Orvo::wupShutdownSm"}) {
    EXPECT_NE(symbols.find(" T " + name + "Factory("), symbols.npos) << name;
  }
}

TEST(Library, RegistersTheAgentsType) {
  const Vek::Type* type = Vek::Type::find("Orvo::Agent");
  ASSERT_TRUE(type);
  const Vek::Ptr<Vek::Entity> agent = type->newEntity("Orvo");
  ASSERT_TRUE(Vek::dynamicCast<Orvo::Agent>(agent));
  // Inherited attributes take the lowest ids, so their number is the id of the first one that the
  // agent adds. With 12 inherited attributes, for example, ids 0 to 11 would be theirs and 12 the
  // agent's.
  const auto firstOwn = static_cast<Vek::AttributeId>(AgentBase::CAgent::staticType().attributes().size());
  EXPECT_EQ(agent->attributeString(0), "entityManager");
  EXPECT_EQ(agent->attributeString(firstOwn), "entityManagerReactor");
  EXPECT_EQ(agent->attributeString(type->attributes().back()->id()), "wupStatus");
}

// Uses a bare runtime in place of a Switch, so the mounts are there but the agent has not started
// its machines, which the null reactor at the end confirms.
TEST(Mounts, MakeEveryEntityAndNoMachine) {
  const Host::Runtime runtime(Orvo::agentFactory("Orvo"));
  int ownMounts = 0;
  for (const auto& [path, mount] : runtime.entityManager().mounts()) {
    const auto entity = runtime.entityManager().getEntity(path);
    ASSERT_TRUE(entity) << path;
    EXPECT_EQ(entity->fwkType().name(), mount.type);
    // Leaves out the mounts that are not counted as the agent's own. Adding or removing one of the
    // others changes the total expected below.
    if (path != "redundancy/status" && !path.starts_with("Quill/")) ++ownMounts;
  }
  EXPECT_EQ(ownMounts, 57);
  EXPECT_EQ(static_cast<Orvo::Agent&>(runtime.agent()).entityManagerReactor(), nullptr);
}

// Both conditions are needed: a simplex supervisor bridges even if its mode says standby, and a
// stateful one bridges when it is active.
TEST(Standby, IsOnlyAStatefulSupervisorThatIsNotActive) {
  const struct {
    const char* protocol;
    const char* mode;
    bool standby;
  } cases[] = {
      {"simplex", "active", false},
      {"simplex", "standby", false},
      {"stateful", "active", false},
      {"stateful", "standby", true},
  };
  for (const auto& row : cases) {
    const Switch sw(at("redundancy/status", Json{{"protocol", row.protocol}, {"mode", row.mode}}));
    EXPECT_EQ(sw.agent().standbyMode(), row.standby) << row.protocol << ' ' << row.mode;
    EXPECT_EQ(isBridging(sw), !row.standby) << row.protocol << ' ' << row.mode;
  }
}

TEST(Standby, EndsInsideTheWriteOfTheModeAndIsNeverUndone) {
  Switch sw(standby);
  sw.patch(cli(R"({"vlanConfig": {"10": {}}})"));
  // At boot, simplex would mean an active agent. Here it changes nothing, because the mode stays
  // the same.
  sw.patch(R"({"redundancy/status": {"protocol": "simplex"}})");
  EXPECT_TRUE(sw.agent().standbyMode()) << "only a change of the mode counts";
  EXPECT_EQ(sw.get("bridging/config", "vlanConfig"), Json::object());

  // Uses write() and checks at once, so the bridging machine must already exist when the write
  // returns.
  sw.write(R"({"redundancy/status": {"protocol": "stateful", "mode": "active"}})");
  const auto* const core = sw.agent().bridgingConfigSm();
  EXPECT_NE(core, nullptr);

  // The way back is ignored: the agent reports standby again but keeps bridging, so VLAN 20 joins
  // VLAN 10 and the size becomes 2.
  sw.patch(mode("standby"));
  EXPECT_TRUE(sw.agent().standbyMode());
  sw.patch(cli(R"({"vlanConfig": {"20": {}}})"));
  EXPECT_EQ(sw.get("bridging/config", "vlanConfig").size(), 2);

  // The log is emptied first, so that an empty log afterwards shows that the second activation
  // wrote nothing. The unchanged pointer shows that the machine was not rebuilt.
  sw.takeLog();
  sw.patch(mode("active"));
  EXPECT_EQ(sw.agent().bridgingConfigSm(), core);
  EXPECT_THAT(sw.takeLog(), IsEmpty());
}

// Turns the outcome of a start into text that a matcher can check. With withCli false, the boot
// text alone decides whether there is a "cli" source. Exceptions other than StartupError pass
// through and fail the test.
std::string refusalOfStart(const PatchText& boot) {
  try {
    Switch sw(boot, {.withCli = false});
  } catch (const AgentBase::StartupError& error) {
    return error.what();
  }
  return "started";
}

// A source of the general input type is refused as well; it has to be a CliConfig.
TEST(CliSource, IsNeededForAnActiveStart) {
  EXPECT_THAT(refusalOfStart("{}"), testing::HasSubstr(R"(there is no "cli" source; add {)"));
  EXPECT_THAT(refusalOfStart(cli(R"({"@type": "Bridging::Input::Config"})")),
              testing::HasSubstr(
                  R"(the "cli" source is a Bridging::Input::Config, not a Bridging::Input::CliConfig)"));
}

// In standby a missing source is no error at boot, and on takeover the agent waits instead of
// refusing.
TEST(CliSource, IsAwaitedByATakeover) {
  Switch sw(standby, {.withCli = false});
  testing::internal::CaptureStderr();
  sw.patch(mode("active"));
  sw.patch(R"({"bridging/input/config/other": {"@type": "Bridging::Input::Config"}})");
  // The pattern must match the whole output and allows a single line, so the arrival of an
  // unrelated source must not repeat the message.
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              testing::MatchesRegex("Orvo: the takeover waits[^\n]*\n"));
  EXPECT_FALSE(isBridging(sw));

  // The source now arrives with the right type, which lets the waiting takeover finish and VLAN 10
  // appear.
  sw.patch(
      cli(R"({"@type": "Bridging::Input::CliConfig", "vlanConfigPriority": 1, "vlanConfig": {"10": {}}})"));
  EXPECT_NE(sw.get("bridging/config", "vlanConfig", 10), nullptr);
}

// The takeover comes before the boot stages, which then run while it waits.
TEST(CliSource, AwaitedByATakeoverLeavesTheReloadDownCauseItsStatus) {
  // Without settling, the boot stages have not run yet, so the change of mode below comes before
  // them.
  Switch sw(standby, {.withCli = false, .settle = false});
  testing::internal::CaptureStderr();
  sw.write(mode("active"));
  sw.settle();
  testing::internal::GetCapturedStderr();
  ASSERT_FALSE(isBridging(sw));
  ASSERT_NE(sw.agent().reloadDownErrdisableCauseSm(), nullptr);
  EXPECT_EQ(sw.agent().reloadDownErrdisableCauseStatus(),
            sw.entity<Errdisable::CauseStatus>("interface/errdisable/cause/hitless-reload-down"));
}

// Runs once active and once in standby. Both stages are still false right after the boot and
// complete only in settle().
TEST(BootStages, CompleteInOrderFromTheEventLoop) {
  for (const bool active : {true, false}) {
    Switch sw(active ? "{}" : standby, {.settle = false});
    EXPECT_EQ(sw.get(stagesPath, "stage"),
              Json({{"NetworkAgent", false}, {"ErrdisableStatusUpdate", false}}));
    sw.takeLog();
    sw.settle();
    // Collects the stage entries from the log in the order they were written. Two objects with one
    // key each show that the stages complete one after the other, not in a single write.
    std::vector<Json> stages;
    for (const Json& line : sw.takeLog()) {
      if (line.contains(stagesPath)) stages.push_back(line[stagesPath]["stage"]);
    }
    EXPECT_THAT(stages, ElementsAre(Json{{"NetworkAgent", true}}, Json{{"ErrdisableStatusUpdate", true}}));
    // Both starts complete the stages, but only the active one gets the machine for the
    // reload-down cause.
    EXPECT_EQ(sw.agent().reloadDownErrdisableCauseSm() != nullptr, active);
  }
}

// The boot during a hitless reload has five stages and the ordinary one after it has two, so a
// stage left over from the first would show up in the exact comparison.
TEST(BootStages, OfAnEarlierBootAreForgotten) {
  Switch sw(R"({"wup/hardware/status": {"inProgress": true, "reloadType": "hitless"}})");
  EXPECT_EQ(sw.get(stagesPath, "stage").size(), 5);
  sw.restart(R"({"wup/hardware/status": {"inProgress": false}})");
  EXPECT_EQ(sw.get(stagesPath, "stage"), Json({{"NetworkAgent", true}, {"ErrdisableStatusUpdate", true}}));
}

// The first call has to return normally although its stage is unknown. The second aborts, which
// EXPECT_DEATH observes in a child process so that the test itself goes on.
TEST(BootStagesDeathTest, OfAnotherClassAreIgnoredAndUnknownOnesFatal) {
  const Switch sw;
  sw.agent().doStage("shutdownStageClass", "Unknown");
  EXPECT_DEATH(sw.agent().doStage("bootStageClass", "Unknown"), "Assertion failed: 0");
}

// The agent must not keep itself alive, nor anything that it was given.
TEST(Teardown, LeavesNoEntityWakeUpOrDescriptor) {
  // Reading the directory opens a descriptor of its own. Both counts include it, so it cancels out
  // in the comparison.
  const auto descriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
  };
  { const Switch opensTheFastTraceFile; }
  // Counted only after a first Switch has come and gone, so the trace file that stays open for the
  // process is not mistaken for a leak.
  const auto descriptorsBefore = descriptors();

  for (const char* boot : {"{}", standby}) {
    // Declared outside the inner block so that this one entity outlives the Switch. Its parent can
    // then show whether the rest of the tree has gone.
    Vek::Ptr<Vek::Entity> mounted;
    {
      Switch sw(boot);
      sw.patch(at("interface/config/eth/intf", R"({"intfConfig": {"Ethernet1": {}}})"));
      sw.patch(cli(R"({"vlanConfig": {"1": {}}, "switchIntfConfig": {"Ethernet1": {}}})"));
      // The last change is written without settling, so that the Switch is torn down straight
      // after it.
      sw.write(cli(R"({"vlanConfig": {"2": {}}})"));
      mounted = sw.entityManager().getEntity("redundancy/status");
    }
    EXPECT_EQ(mounted->parent(), nullptr) << "the tree is still there";
    // Nothing may remain in the activity manager, which is shared by the whole process: no timer
    // may be due, and one turn must find no work.
    EXPECT_EQ(Vek::activityManager().clock()->nextDue(), Vek::endOfTime);
    EXPECT_FALSE(Vek::activityManager().turn(0));
    EXPECT_EQ(descriptors(), descriptorsBefore);
  }
}

}  // namespace
}  // namespace Testing
