// A running host rewrites its state file compactly beside the event loop, whatever befalls it meanwhile.

#include <gmock/gmock.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <iostream>

#include "support/HostProcess.h"
#include "support/Random.h"

namespace Testing {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// The figures that docs/host.md gives.
constexpr uint64_t growthFactor = 2;
constexpr uint64_t smallestRewrite = 256 * 1024;

constexpr size_t paddingSize = 8 * 1024;
constexpr size_t patchCount = 150;
constexpr int vlanCount = 6;
const Json applied = Json::object();

// Trunks that carry a few hundred VLANs, for a compact state of some 300 kB that takes a while to write.
Json trunks() {
  Json vlans = Json::object();
  for (int vlan = 1; vlan <= 200; ++vlan) vlans[std::to_string(vlan)] = Json::object();
  Json ports = Json::object();
  for (int port = 10; port < 26; ++port) {
    ports["Ethernet" + std::to_string(port)] = {{"switchportMode", "trunk"}};
  }
  return {{cliPath, {{"vlanConfig", vlans}, {"switchIntfConfig", ports}}}};
}

// Of one length whatever the number, so that the compact state keeps its size.
std::string padded(size_t number, char filler) {
  std::string digits = std::to_string(number);
  return std::string(6 - digits.size(), '0') + digits + ':' + std::string(paddingSize, filler);
}

// Where these lead does not depend on when the agent gets round to them. Each patch ends by writing how many
// have been applied, with text enough to make the file grow fast.
std::vector<std::string> script(Random& random) {
  std::vector<std::string> lines;
  while (lines.size() < patchCount) {
    const std::string vlan = std::to_string(1 + random.below(vlanCount));
    const std::string port = "Ethernet" + std::to_string(2 + random.below(4));
    nlohmann::ordered_json change = random.oneOf({
        {{"vlanConfig", {{vlan, random.oneOf({nullptr, applied, {{"adminState", random.below(2)}}})}}}},
        {{"switchIntfConfig", {{port, random.oneOf({nullptr, {{"switchportMode", random.below(3)}}})}}}},
        {{"switchIntfConfig", {{port, {{"switchportMode", "trunk"}, {"trunkAllowedVlans", "1-" + vlan}}}}}},
        {{"switchIntfConfig", {{port, {{"accessVlan", std::stoi(vlan)}}}}}},
    });
    change["sourceDetail"] = padded(lines.size() + 1, static_cast<char>('a' + random.below(26)));
    lines.push_back(nlohmann::ordered_json{{cliPath, change}}.dump() + '\n');
  }
  return lines;
}

size_t progress(HostProcess& host) {
  const std::string detail = host.get({cliPath, "sourceDetail"});
  return detail.empty() ? 0 : std::stoul(detail);
}

// Lets a rewrite that the last answer may have started run to its end.
void awaitRewrite(HostProcess& host) {
  host.settle();
  host.awaitChildren();
  host.settle();
}

// A child whose parent has gone is the test's to reap.
bool endsSoon(pid_t child) {
  constexpr int patience = 5000;
  for (int tries = 0; tries < patience; ++tries) {
    const pid_t reaped = waitpid(child, nullptr, WNOHANG);
    if (reaped == child || (reaped < 0 && errno == ECHILD)) return true;
    usleep(1000);
  }
  return false;
}

// A tmpfs of that size, in the test's own mount namespace.
struct SmallDisk {
  SmallDisk(std::string folder, const std::string& size) : path(std::move(folder)) {
    fs::create_directory(path);
    EXPECT_EQ(mount("tmpfs", path.c_str(), "tmpfs", 0, ("size=" + size).c_str()), 0);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() { umount2(path.c_str(), MNT_DETACH); }

  std::string operator/(std::string_view name) const { return path + '/' + std::string(name); }

  std::string path;
};

// A host with its state file and the trunks, started again whenever it is killed.
class Box {
 public:
  Box() : host_(std::in_place, std::vector{std::string("--state"), state_, dir_.cliBootFile(), boot_}) {}

  // Sends lines one at a time, most often until a rewrite is under way, then a few more at once, and kills
  // the host somewhere among them.
  void sendAndKill(const std::vector<std::string>& lines, Random& random) {
    size_t answered = progress(*host_);
    while (answered < lines.size() && host_->children().empty() && !random.oneIn(30)) {
      host_->sendBytes(lines[answered++]);
      ASSERT_EQ(host_->nextAnswer(), applied);
    }
    const size_t sent = std::min(answered + 1 + random.below(8), lines.size());
    const int awaited = random.below(sent - answered + 1);
    for (size_t line = answered; line < sent; ++line) host_->sendBytes(lines[line]);
    for (int count = 0; count < awaited; ++count, ++answered) ASSERT_EQ(host_->nextAnswer(), applied);
    usleep(random.below(random.flag() ? 1000 : 10000));

    const std::vector<pid_t> rewriters = host_->children();
    ++kills;
    killsDuringRewrites += !rewriters.empty();
    ASSERT_EQ(host_->kill(SIGKILL), 128 + SIGKILL) << host_->errors();
    while (host_->nextAnswer()) ++answered;
    for (const pid_t child : rewriters) EXPECT_TRUE(endsSoon(child)) << "the rewrite outlives the host";

    host_.emplace(std::vector{std::string("--state"), state_});
    ASSERT_GE(progress(*host_), answered);
    EXPECT_EQ(leftovers(), std::vector<std::string>());
  }

  Json finish(const std::vector<std::string>& lines) {
    for (size_t line = progress(*host_); line < lines.size(); ++line) {
      host_->sendBytes(lines[line]);
      EXPECT_EQ(host_->nextAnswer(), applied);
    }
    host_->settle();
    const Json outcome = {host_->get("bridging"), host_->get("interface")};
    EXPECT_EQ(host_->finish(), 0) << host_->errors();
    return outcome;
  }

  bool hasApplied(const std::vector<std::string>& lines) { return progress(*host_) == lines.size(); }

  static inline int kills = 0;
  static inline int killsDuringRewrites = 0;

 private:
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) names.push_back(entry.path().filename());
    std::erase_if(names, [](const std::string& name) { return name == "state" || name.ends_with(".json"); });
    return names;
  }

  TempDir dir_;
  std::string state_ = dir_ / "state";
  std::string boot_ = dir_.write("trunks.json", trunks().dump());
  std::optional<HostProcess> host_;
};

TEST(StateRewrite, KeepsTheFileNearItsCompactSizeOverManyRewrites) {
  TempDir dir;
  const std::string state = dir / "state";
  const auto detail = [](size_t number) {
    return Json{{cliPath, {{"sourceDetail", padded(number, static_cast<char>('a' + number % 26))}}}};
  };
  HostProcess first({"--state", state, dir.cliBootFile(), dir.write("trunks.json", trunks().dump())});
  first.request(detail(0));
  ASSERT_EQ(first.finish(), 0);
  HostProcess host({"--state", state});
  host.settle();
  const uint64_t bound = std::max(smallestRewrite, growthFactor * fs::file_size(state));

  constexpr size_t burst = 8;
  size_t sent = 0;
  while (sent * paddingSize < 20 * bound) {
    std::string lines;
    for (size_t line = 0; line < burst; ++line) lines += detail(++sent).dump() + '\n';
    host.sendBytes(lines);
    for (size_t line = 0; line < burst; ++line) ASSERT_EQ(host.nextAnswer(), applied);
    // The child shares the memory of the host, and would not have copies of another thread's locks.
    EXPECT_EQ(host.threadCount(), 1);
    awaitRewrite(host);
    ASSERT_LE(fs::file_size(state), bound) << "after " << sent << " patches";
  }
  ASSERT_EQ(host.finish(), 0) << host.errors();
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 3);
  EXPECT_EQ(HostProcess({"--state", state}).get({cliPath, "sourceDetail"}),
            detail(sent)[cliPath]["sourceDetail"]);
}

// The kills are in real time, so how many fall into a rewrite varies; it is printed.
TEST(StateRewrite, LosesNoAnsweredPatchAndChangesNoOutputWhereverAKillFalls) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  for (const unsigned seed : seeds(3)) {
    Random random(seed);
    const std::vector<std::string> lines = script(random);
    const Json undisturbed = Box().finish(lines);

    Box box;
    while (!box.hasApplied(lines)) ASSERT_NO_FATAL_FAILURE(box.sendAndKill(lines, random));
    ASSERT_EQ(Json::diff(undisturbed, box.finish(lines)), Json::array()) << "seed " << seed;
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  std::cerr << Box::killsDuringRewrites << " of " << Box::kills << " kills fell into a rewrite\n";
}

Json sourceDetail(const std::string& source, const std::string& text) {
  return {
      {"bridging/input/config/" + source, {{"@type", "Bridging::Input::Config"}, {"sourceDetail", text}}}};
}

// Grows the file on a small disk until it is due for a rewrite, for which no room is left. Patches go in
// bursts of `burst`. With more than one, the host's own writes may meet the draft's filling the disk; with
// one, each rewrite is awaited, and its child fails alone.
void expectAFullDiskSurvived(int burst) {
  TempDir dir;
  const std::string bulk(size_t{1} << 20, 'x');
  // The file may reach twice the size of the compact state, but then no draft of that fits beside it.
  const SmallDisk disk(dir / "disk", "2560k");
  HostProcess host({"--state", disk / "state", dir.cliBootFile(),
                    dir.write("bulk.json", sourceDetail("bulk", bulk).dump())});
  size_t sent = 0;
  const auto sendBurst = [&] {
    for (int line = 0; line < burst; ++line) {
      host.sendBytes(sourceDetail("other", padded(++sent, 'y')).dump() + '\n');
    }
    for (int line = 0; line < burst; ++line) ASSERT_EQ(host.nextAnswer(), applied) << host.errors();
    if (burst == 1) awaitRewrite(host);
  };
  while (host.errors().empty()) ASSERT_NO_FATAL_FAILURE(sendBurst());
  awaitRewrite(host);
  for (int count = 0; count < 20 / burst; ++count) ASSERT_NO_FATAL_FAILURE(sendBurst());
  EXPECT_EQ(host.get({"bridging/input/config/bulk", "sourceDetail"}), bulk);

  EXPECT_THAT(host.errors(), HasSubstr("state: cannot rewrite the state compactly: No space left on device"));
  EXPECT_EQ(std::ranges::count(host.errors(), '\n'), 1) << host.errors();
  EXPECT_EQ(std::distance(fs::directory_iterator(disk.path), {}), 1);
  EXPECT_EQ(host.finish(), 2);

  const std::string grown = dir.write("state", fileText(disk / "state"));
  HostProcess restart({"--state", grown});
  EXPECT_EQ(restart.get({"bridging/input/config/other", "sourceDetail"}), padded(sent, 'y'));
  EXPECT_EQ(restart.finish(), 0);
  EXPECT_LT(fs::file_size(grown), fileText(disk / "state").size());
}

TEST(StateRewrite, OnAFullDiskLeavesTheFileGrowingAndServesOn) {
  for (const int burst : {1, 4}) {
    SCOPED_TRACE("bursts of " + std::to_string(burst));
    expectAFullDiskSurvived(burst);
  }
}

}  // namespace
}  // namespace Testing
