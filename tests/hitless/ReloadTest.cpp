/*
 * Plays hitless reloads against a real host process. The fixture boots the example switch, records
 * the reload in its state, kills the process and starts another on the same state directory. The
 * tests then advance the clock and compare the stages reported in the attribute log with the
 * expected order, along with the ports held down, the error output and the kernel's devices.
 * GuestReload adds the base devices on which VLAN devices are created, and Readiness does without
 * a process and works on the state machine directly.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "Reload.h"
#include "agent/Agent.h"
#include "hitless/WupSm.h"
#include "model/Orvo.h"
#include "support/HostProcess.h"
#include "support/Kernel.h"

namespace Testing {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

const char* const stagePath = "cell/1/stage/boot/config/inputDir/Orvo";
const char* const timeoutMessage =
    "INTF_RELOAD_HITLESS_CONFIG_TIMEOUT: Time out waiting for config to be applied on all interfaces. ";
// The order counts, since reports() is compared with this list as a whole.
const std::vector<std::string> allStages = {"NetworkAgent", "ErrdisableStatusUpdate", "OrvoStatusUpdate",
                                            "OrvoSubIntfUp", "DownLinksUpdate"};

// While this is false, the OrvoSubIntfUp stage waits, and so does DownLinksUpdate after it.
PatchText subIntfProgrammed(bool success) {
  return at("interface/hardware/status/subintf",
            Json{{"intfStatus", {{"Ethernet4.50", {{"hardwareSuccess", success}}}}}});
}

PatchText supervisor(const char* mode) {
  return at("redundancy/status", Json{{"protocol", "stateful"}, {"mode", mode}});
}

// The example switch in a real host, with two ports that are not connected.
class Reload : public testing::Test {
 protected:
  Reload() { Kernel::freshNetwork(); }

  void boot() {
    start(fileText(ORVO_SOURCE_DIR "/examples/switch.jsonc"));
    send(idlePort("Ethernet1"));
    send(idlePort("Ethernet2"));
  }

  // The reload mark must reach the host before the kill, as the next start learns of it from the
  // saved state. SIGKILL cannot be caught, so the agent gets no chance to tidy up its outputs or
  // devices.
  void killForReload() {
    send(at("wup/hardware/status", R"({"inProgress": true, "reloadType": "hitless"})"));
    send(shutdownRequest(false));
    host_->kill(SIGKILL);
  }

  // The patch is applied at the start and stands for inputs that changed while the agent was down.
  void restartHitless(const PatchText& whileDown = "{}") {
    killForReload();
    start(whileDown);
  }

  void start(const PatchText& bootPatch) {
    // emplace() destroys the former host before it creates the next, so two processes don't share
    // the state directory.
    host_.emplace(std::vector<std::string>{"--state", dir_ / "state", "--log", log_,
                                           dir_.write("boot", bootPatch.text)});
    host_->settle();
  }

  // An empty object is the answer to a patch that was accepted. A failed ASSERT leaves only this
  // function, and the test goes on.
  void send(const PatchText& patch) { ASSERT_EQ(host_->request(patch), Json::object()) << patch.text; }
  void advance(double seconds) { send(Json{{"@advance", seconds}}); }

  bool isComplete(const char* stage) { return host_->get({stagePath, "stage", stage}); }
  std::set<std::string> downPorts() { return portsOf(host_->get(causePath)); }

  // The stages that the attribute log reports complete, in its order.
  std::vector<std::string> reports() const {
    std::vector<std::string> stages;
    for (const Json& line : parseLines(fileText(log_))) {
      if (!line.contains(stagePath)) continue;
      for (const auto& stage : line[stagePath]["stage"].items()) {
        // A stage can also be logged as false, which is not a report. Tests that restart twice
        // expect one run of stages here, so they rely on a log that begins anew with each start.
        if (stage.value() == true) stages.push_back(stage.key());
      }
    }
    return stages;
  }

  // The order of the members matters: log_ is built from dir_, and the host, declared last, is
  // destroyed before the directory it writes to.
  TempDir dir_;
  const std::string log_ = dir_ / "log";
  std::optional<HostProcess> host_;
};

TEST_F(Reload, ShutsPortsDownReportsTheStagesAndRecovers) {
  boot();
  // This port has a link, so it must be missing from the ports shut down below.
  send(idlePort("Ethernet3", {{"linkStatus", "up"}}));
  send(shutdownRequest());
  EXPECT_THAT(downPorts(), ElementsAre("Ethernet1", "Ethernet2"));
  send(phyState("Ethernet1", "disabled"));
  // One of two PHYs is still enabled, so the shutdown is not done yet.
  EXPECT_EQ(host_->get({clientStatusPath, "done"}), false);
  send(phyState("Ethernet2", "disabled"));
  EXPECT_EQ(host_->get({clientStatusPath, "done"}), true);
  const Json bridging = host_->get("bridging/config");

  restartHitless();
  advance(3);
  EXPECT_EQ(reports(), allStages);
  EXPECT_EQ(host_->get("bridging/config"), bridging);
  EXPECT_EQ(host_->get("cell/1/agent/startupStatus/Orvo"),
            (Json{{"startupMode", "hitless"}, {"startupComplete", true}}));

  // With the 3 seconds above this makes 111 since the restart, and the next step makes 123. The
  // ports must recover in between.
  advance(108);
  EXPECT_THAT(downPorts(), ElementsAre("Ethernet1", "Ethernet2"));
  advance(12);
  EXPECT_THAT(downPorts(), IsEmpty());
  EXPECT_EQ(host_->errors(), "");
}

TEST_F(Reload, HoldsTheStagesWhileABacklogWaitsForTheLog) {
  boot();
  Json source;
  for (int vlan = 2000; vlan < 3000; ++vlan) source["vlanConfig"][std::to_string(vlan)] = Json::object();
  // Sixteen ports, 10 to 25, in a thousand VLANs give far more log output than a pipe holds.
  for (int port = 10; port < 26; ++port) {
    source["switchIntfConfig"]["Ethernet" + std::to_string(port)]["switchportMode"] = "trunk";
  }
  const std::string pipe = dir_ / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), S_IRWXU), 0);
  // The reading end is opened before the host starts, because opening a pipe for writing needs a
  // reader. O_NONBLOCK lets this open() return without a writer and later keeps read() from
  // blocking.
  const Vek::FileDescriptor reader(open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  killForReload();
  // Not start(), which settles: with nobody reading the pipe, the backlog could not drain.
  host_.emplace(std::vector<std::string>{"--state", dir_ / "state", "--log", pipe,
                                         dir_.write("more", cli(source).text)});

  // Nothing settles meanwhile, but each request gives the event loop a turn.
  for (int turn = 0; turn < 50; ++turn) ASSERT_FALSE(isComplete("OrvoStatusUpdate"));
  EXPECT_TRUE(isComplete("ErrdisableStatusUpdate"));

  // The pipe may be full again when an answer comes, so it is read until the next one too.
  const auto answerReading = [&](const Json& request) {
    host_->sendBytes(request.dump() + "\n");
    while (!host_->answersWithin(0.001)) {
      for (char chunk[4096]; read(reader.get(), chunk, sizeof chunk) > 0;) {
      }
    }
    EXPECT_EQ(host_->nextAnswer(), Json::object());
  };
  answerReading({{"@settle", true}});
  answerReading({{"@advance", 3}});
  EXPECT_TRUE(isComplete("DownLinksUpdate"));
  // The last VLAN with its sixteen ports shows that the backlog was worked off completely.
  EXPECT_EQ(host_->get({"bridging/config", "vlanConfig", "2999", "intf"}).size(), 16U);
}

PatchText gone(const char* path, const char* collection) {
  return at(path, Json{{collection, {{"Ethernet4.50", nullptr}}}});
}

// These patches must be defined above subIntfWaitEnds, which copies them: objects at namespace
// scope are initialised in their order within the source file.
const PatchText configGoes = gone("interface/config/subintf", "intfConfig");
const PatchText statusGoes = gone("interface/status/subintf", "intfStatus");
const PatchText statusLocalGoes = gone("cell/1/interface/status/subintf/local", "intfStatusLocal");
const PatchText hardwareStatusGoes = gone("interface/hardware/status/subintf", "intfStatus");

// One patch of several, whose paths differ.
PatchText together(std::initializer_list<PatchText> patches) {
  Json all = Json::object();
  // update() replaces the whole value of an equal key, so a path used twice would lose the part
  // from the earlier patch.
  for (const PatchText& patch : patches) all.update(Json::parse(patch.text));
  return all;
}

struct SubIntfWaitEnd {
  const char* name;
  // Each a second after the one before.
  std::vector<PatchText> steps;
};

// GoogleTest finds this by argument type and shows the name instead of the bytes of the struct.
void PrintTo(const SubIntfWaitEnd& end, std::ostream* out) { *out << end.name; }

class SubIntfWait : public Reload, public testing::WithParamInterface<SubIntfWaitEnd> {};

const SubIntfWaitEnd subIntfWaitEnds[] = {
    {"hardwareProgramsIt", {subIntfProgrammed(true)}},
    {"configurationGoesFirst", {configGoes, together({statusGoes, statusLocalGoes, hardwareStatusGoes})}},
    {"configurationGoesLast", {statusGoes, statusLocalGoes, hardwareStatusGoes, configGoes}},
    {"allGoAtOnce", {together({configGoes, statusGoes, statusLocalGoes, hardwareStatusGoes})}},
};

TEST_P(SubIntfWait, HoldsOnlyItsOwnStageUntilTheSubinterfaceIsUpOrGone) {
  boot();
  restartHitless(subIntfProgrammed(false));
  // Long enough for the other stages, yet short of the 55 seconds after which a stage is given up.
  advance(30);
  EXPECT_TRUE(isComplete("OrvoStatusUpdate"));
  EXPECT_FALSE(isComplete("OrvoSubIntfUp"));
  EXPECT_FALSE(isComplete("DownLinksUpdate"));

  for (const PatchText& step : GetParam().steps) {
    send(step);
    advance(1);
  }
  advance(2);
  EXPECT_EQ(reports(), allStages);
  // Goes past those 55 seconds, so a timeout still running for the finished stage would show up
  // among the errors.
  advance(60);
  EXPECT_EQ(host_->errors(), "");
}

INSTANTIATE_TEST_SUITE_P(, SubIntfWait, testing::ValuesIn(subIntfWaitEnds),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Reload, GivesUpOnAStageAfter55Seconds) {
  boot();
  restartHitless(subIntfProgrammed(false));
  advance(50);
  EXPECT_FALSE(isComplete("OrvoSubIntfUp"));
  EXPECT_THAT(host_->errors(), Not(HasSubstr(timeoutMessage)));

  advance(7);
  // Giving up completes the stage, so the one behind it follows and the order stays as usual.
  EXPECT_EQ(reports(), allStages);
  EXPECT_THAT(host_->errors(), HasSubstr(timeoutMessage));
}

TEST_F(Reload, AStandbyStartRecoversThePortsOnlyIfItHasTakenOver) {
  boot();
  send(shutdownRequest());
  // The case without a takeover must come first: it leaves both ports down for the second round,
  // whereas a takeover recovers them.
  for (const bool takesOver : {false, true}) {
    restartHitless(supervisor("standby"));
    advance(3);
    EXPECT_EQ(reports(), allStages);
    if (takesOver) send(supervisor("active"));
    EXPECT_EQ(downPorts().size(), 2U);
    advance(120);
    EXPECT_EQ(downPorts().size(), takesOver ? 0U : 2U);
  }
}

TEST(Readiness, ActsOnTheFlagsOfAStateThatReplacesItsOwn) {
  Switch sw(at("wup/hardware/status", R"({"inProgress": true, "reloadType": "hitless"})"));
  // Lets the period of the agent's own state, about 120 seconds, run out, so what follows can come
  // only from the new state.
  sw.advance(121);
  const auto state = Vek::make<Orvo::OrvoWupState>("WupState");
  // The flags are set before the handover, so no change of them is announced; the state machine
  // has to read them when it gets the state.
  state->orvoStatusUpdateIs(true);
  state->orvoDownLinksUpdateIs(true);

  sw.agent().wupSm()->wupStateIs(state);
  EXPECT_FALSE(state->orvoStatusUpdate());
  // The period counts from the handover: the flag still stands after 119 seconds and is cleared by
  // 121.
  sw.advance(119);
  EXPECT_TRUE(state->orvoDownLinksUpdate());
  sw.advance(2);
  EXPECT_FALSE(state->orvoDownLinksUpdate());
}

class GuestReload : public Reload {
 protected:
  GuestReload() { freshDevices(); }

  // Static and separate from the constructor, so that a test can wipe the devices again between
  // two rounds.
  static void freshDevices() {
    Kernel::freshNetwork();
    Kernel::addBaseDevice("fabric");
    Kernel::addBaseDevice("et4");
  }
};

TEST_F(GuestReload, LeavesEveryKernelDeviceUntouched) {
  boot();
  ASSERT_EQ(Kernel::awaitOperState("vlan10", "UP"), "UP");
  ASSERT_EQ(Kernel::awaitOperState("vlan20", "DORMANT"), "DORMANT");
  ASSERT_EQ(Kernel::awaitOperState("et4.50", "UP"), "UP");
  send(shutdownRequest());
  // The kernel announces a new device once more, up to a second later.
  Kernel::LinkEvents events;
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  } while (!events.take().empty());
  const Json before = Kernel::links();

  restartHitless();
  advance(125);
  EXPECT_EQ(reports(), allStages);
  EXPECT_EQ(Kernel::links(), before);
  // Equal links are not enough, since a device deleted and made again might look the same. The
  // events would give that away.
  EXPECT_THAT(events.take(), IsEmpty());
}

TEST_F(GuestReload, ADeviceThatWaitsForARetryHoldsTheStages) {
  boot();
  for (const std::string taken : {"link fabric type vlan id 10", "link et4 type vlan id 50"}) {
    SCOPED_TRACE(taken);
    // With its devices wiped, the agent has to create them at the next start and cannot just find
    // them.
    freshDevices();
    // The kernel refuses a second VLAN device with the same ID on the same parent, so the agent's
    // own attempt fails as long as this one exists.
    Kernel::ip("link add name foreign " + taken);
    restartHitless();
    advance(1);
    EXPECT_FALSE(isComplete("OrvoStatusUpdate"));

    Kernel::ip("link del foreign");
    advance(3);
    EXPECT_EQ(reports(), allStages);
  }
}

}  // namespace
}  // namespace Testing
