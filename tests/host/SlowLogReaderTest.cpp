/*
 * Gives the host a named pipe as its log and lets nobody read it, then checks that the host keeps
 * answering, sleeps instead of spinning, and loses no line. The tests load it with trunks(), wait
 * with comesToRest() until the full pipe has stopped it, and only then read. Each runs twice, with
 * an idle reader holding the pipe open from the start and without one.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <future>
#include <sstream>

#include "support/HostProcess.h"

namespace Testing {
namespace {

constexpr int vlans = 100;
constexpr int ports = 200;

// Far more membership lines than the socket and a pipe hold.
nlohmann::ordered_json trunks() {
  // 100 VLANs on 200 trunk ports give 20000 memberships, each of which takes a line of the log.
  nlohmann::ordered_json patch;
  for (int vlan = 1; vlan <= vlans; ++vlan)
    patch[cliPath]["vlanConfig"][std::to_string(vlan)] = Json::object();
  for (int port = 1; port <= ports; ++port) {
    const std::string name = "Ethernet" + std::to_string(port);
    patch["interface/config/eth/intf"]["intfConfig"][name] = Json::object();
    patch[cliPath]["switchIntfConfig"][name]["switchportMode"] = "trunk";
  }
  return patch;
}

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++count;
  return count;
}

Vek::Seconds processorTime(pid_t pid) {
  clockid_t clock = 0;
  timespec used{};
  EXPECT_EQ(clock_getcpuclockid(pid, &clock), 0);
  clock_gettime(clock, &used);
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

// Whether the process comes to spend most of its time asleep.
bool comesToRest(pid_t pid) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const Vek::Seconds before = processorTime(pid);
    usleep(200000);
    // Less than 0.02 s of processor time in 0.2 s, so under a tenth. A busy process gets 100
    // tries, at least 20 s.
    if (processorTime(pid) - before < 0.02) return true;
  }
  return false;
}

// The parameter says whether the pipe's reader is there from the start.
class SlowLogReader : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The pipe must exist before the host starts. Without O_NONBLOCK this open would wait for a
    // writer that has not been started yet. O_CLOEXEC keeps the host from inheriting the reader,
    // so closing it here really closes it.
    if (GetParam()) idleReader.reset(open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    host.emplace(std::vector<std::string>{"--log", pipe, dir.cliBootFile()});
  }

  // To the host's end.
  std::string readLog() {
    // Reads on another thread, because the host cannot end until its log has drained and finish()
    // waits for that end.
    auto log = std::async(std::launch::async, fileText, pipe);
    EXPECT_EQ(host->finish(), 0);
    return log.get();
  }

  TempDir dir;
  std::string pipe = dir / "log";
  Vek::FileDescriptor idleReader;
  std::optional<HostProcess> host;
};

INSTANTIATE_TEST_SUITE_P(, SlowLogReader, testing::Bool());

TEST_P(SlowLogReader, PausesTheDeferralAndLosesNothing) {
  ASSERT_EQ(host->request(trunks()), Json::object());
  EXPECT_TRUE(comesToRest(host->pid()));
  // Fewer than 20000 shows that the work itself has paused, not just the writing.
  EXPECT_LT(occurrences(host->get("bridging/config").dump(), R"("tagged")"), vlans * ports);

  host->sendBytes("{\"@settle\": true}\n");
  EXPECT_TRUE(comesToRest(host->pid()));
  EXPECT_FALSE(host->answersWithin(0));
  EXPECT_EQ(occurrences(readLog(), R"("intf":{"Ethernet)"), vlans * ports);
  EXPECT_EQ(host->nextAnswer(), Json::object());
}

TEST_P(SlowLogReader, GetsALogThatReplaysToTheOutputsOfWhatChangedMeanwhile) {
  const PatchText inputs[] = {
      trunks(),
      cli(R"({"vlanConfig": {"2": null, "99": {"adminState": "suspended"}, "200": {}},
              "switchIntfConfig": {"Ethernet1": {"switchportMode": "access"},
                                   "Ethernet200": {"trunkAllowedVlans": "3-5"}}})"),
  };
  // A standby that computes no outputs itself, so what it ends up with under bridging comes from
  // the replayed log.
  Switch replica(R"({"redundancy/status": {"protocol": "stateful", "mode": "standby"}})");
  for (const PatchText& input : inputs) {
    ASSERT_EQ(host->request(input), Json::object());
    EXPECT_TRUE(comesToRest(host->pid()));
    replica.write(input);
  }
  host->sendBytes("{\"@settle\": true}\n{\"@get\": \"bridging\"}\n");
  // Has to start before the answers are awaited, since the settle cannot complete while the pipe
  // is full.
  auto log = std::async(std::launch::async, fileText, pipe);
  host->nextAnswer();
  const std::optional<Json> outputs = host->nextAnswer();
  EXPECT_EQ(host->finish(), 0);

  std::istringstream lines(log.get());
  for (std::string line; std::getline(lines, line);) replica.write(line);
  EXPECT_TRUE(replica.get("bridging") == outputs);
}

TEST_P(SlowLogReader, HoldsPatchesBackOnceTooMuchWaits) {
  const std::string name(size_t{17} << 20, 'x');
  host->sendBytes(R"({"bridging/input/config/cli": {"vlanConfig": {"10": {"configuredName": ")" + name +
                  "\"}}}}\n");
  ASSERT_EQ(host->nextAnswer(), Json::object());
  EXPECT_TRUE(comesToRest(host->pid()));
  EXPECT_EQ(host->get({"redundancy/status", "mode"}), "active");

  // Even an empty patch now waits, while the read above was still answered.
  host->sendBytes("{}\n");
  EXPECT_TRUE(comesToRest(host->pid()));
  EXPECT_FALSE(host->answersWithin(0));
  EXPECT_GT(readLog().size(), name.size());
  EXPECT_EQ(host->nextAnswer(), Json::object());
}

TEST_P(SlowLogReader, ThatLeavesIsReportedAndTheAgentGoesOn) {
  ASSERT_EQ(host->request("{}"), Json::object());
  // A blocking open returns only when the host has the pipe open for writing. The new reader is
  // open before the old one is dropped, so the pipe is not left without a reader until the reset
  // below.
  idleReader = Vek::FileDescriptor(open(pipe.c_str(), O_RDONLY | O_CLOEXEC));
  host->settle();
  idleReader.reset();
  host->request(trunks());
  host->settle();
  EXPECT_EQ(host->get({"bridging/config", "vlanConfig", "2", "intf"}).size(), ports);
  EXPECT_EQ(host->finish(), 2);
  EXPECT_EQ(host->errors(), "orvo-host: " + pipe + ": cannot write the attribute log: Broken pipe\n");
}

}  // namespace
}  // namespace Testing
