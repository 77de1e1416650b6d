// A real orvo-host, killed at random moments and started again on its state file.

#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <optional>

#include "support/HostProcess.h"
#include "support/Kernel.h"
#include "support/Random.h"
#include "system/Features.h"

namespace Testing {
namespace {

// Also the value that the progress counter has once the whole script is applied.
constexpr size_t patchCount = 60;
constexpr int vlanCount = 6;
// The host's answer to a patch that it has applied. `change` also uses it as a VLAN entry without
// attributes.
const Json applied = Json::object();

// Where these lead does not depend on when the agent gets round to them.
Json change(Random& random, bool withDevices) {
  const int vlanId = 1 + random.below(vlanCount);
  const auto ofVlan = [&](const Json& value) {
    return Json{{cliPath, {{"vlanConfig", {{std::to_string(vlanId), value}}}}}};
  };
  const auto ofPort = [&](const Json& value) {
    // Ethernet2 to Ethernet5, so these changes never touch Ethernet1, the parent of the
    // subinterfaces.
    const std::string name = "Ethernet" + std::to_string(2 + random.below(4));
    return Json{{cliPath, {{"switchIntfConfig", {{name, value}}}}}};
  };
  // No two subinterfaces ever have the same id.
  const std::string sub = "Ethernet1." + std::to_string(vlanId);
  const std::string intf = random.flag() ? sub : "Vlan" + std::to_string(vlanId);
  // Ethernet1.3 gets 30 or 31 and Ethernet1.4 gets 40 or 41: an id can change between patches
  // without meeting another's.
  Json feature = intf == sub ? subIntf(sub, 10 * vlanId + random.below(2)) : vlanIntf(vlanId);
  if (withDevices && !random.oneIn(4)) {
    const char* configPath = intf == sub ? "interface/config/subintf" : "interface/config/eth/vlan";
    if (random.oneIn(4)) {
      // Otherwise the removal would take away the VLAN along with its interface.
      feature.erase(cliPath);
      return removal(feature);
    }
    feature[configPath]["intfConfig"][intf].update(random.oneOf(
        {{{"mtu", 1400 + vlanId}}, {{"addr", "02:00:00:00:00:02"}}, {{"enabledStateLocal", "shutdown"}}}));
    return all({feature, inNamespace(intf, random.oneOf({"default", "default", "red", "blue"}))});
  }
  return random.oneOf({
      ofVlan(random.oneOf({nullptr, applied, {{"adminState", random.below(2)}}})),
      ofVlan({{"trunkGroup", {{"g", random.oneOf({nullptr, true})}}}}),
      ofPort(random.oneOf({nullptr, {{"switchportMode", random.below(3)}}, {{"accessVlan", vlanId}}})),
      ofPort({{"switchportMode", "trunk"}, {"trunkAllowedVlans", "1-" + std::to_string(vlanId)}}),
      ofPort(random.oneOf({{{"trunkNativeVlan", vlanId}}, {{"trunkGroup", {{"g", random.flag()}}}}})),
  });
}

// Each patch ends by writing how many have been applied.
std::vector<std::string> script(Random& random, bool withDevices) {
  // All lines are drawn before a host gets any, so the undisturbed and the killed run can share
  // them.
  std::vector<std::string> lines;
  while (lines.size() < patchCount) {
    // An ordered object keeps the counter, which is added last, behind the rest. Sorted by name,
    // eventMon/config would come before the interface entities and could count a patch whose other
    // parts are not yet written.
    nlohmann::ordered_json patch = change(random, withDevices);
    patch["eventMon/config"]["table"]["progress"]["foreverLogsCleanupThreshold"] = lines.size() + 1;
    lines.push_back(patch.dump() + '\n');
  }
  return lines;
}

// The count is also the index of the next line to send: after 10 patches, lines[10] is due. It is
// null until the first patch is applied.
size_t progress(HostProcess& host) {
  const Json count = host.get({"eventMon/config", "table", "progress", "foreverLogsCleanupThreshold"});
  return count.is_null() ? 0 : count.get<size_t>();
}

// A switch in a network of its own, whose host keeps a state file.
class Box {
 public:
  explicit Box(bool withDevices) {
    Kernel::freshNetwork();
    if (withDevices) {
      Kernel::addBaseDevice("fabric");
      Kernel::addBaseDevice("et1");
      Kernel::ip("netns add red\nnetns add blue");
    }
    // Only this first start gets the boot file; later ones have just the state file to go by.
    host_.emplace(std::vector{std::string("--state"), state_, dir_.cliBootFile()});
    EXPECT_EQ(host_->request(chassis()), applied);
  }

  // Sends a few lines, and kills the host somewhere among them or in the work that they cause.
  void sendAndKill(const std::vector<std::string>& lines, Random& random) {
    size_t answered = progress(*host_);
    const size_t sent = std::min(answered + 1 + random.below(20), lines.size());
    const int awaited = random.below(sent - answered + 1);
    for (size_t line = answered; line < sent; ++line) host_->sendBytes(lines[line]);
    for (int count = 0; count < awaited; ++count, ++answered) ASSERT_EQ(host_->nextAnswer(), applied);
    usleep(random.below(random.flag() ? 1000 : 30000));
    // 128 + SIGKILL shows that the signal ended the host, and not an exit of its own. Answers
    // written before its death are still read and counted below.
    ASSERT_EQ(host_->kill(SIGKILL), 128 + SIGKILL) << host_->errors();
    while (host_->nextAnswer()) ++answered;

    if (random.oneIn(3)) {
      restart();
      // The second kill can hit the host while it is still starting from the state file.
      usleep(random.below(100000));
      ASSERT_EQ(host_->kill(SIGKILL), 128 + SIGKILL) << host_->errors();
    }
    restart();
    // Not equality: a patch can be applied and its answer lost in the kill. An answered patch must
    // never be missing.
    ASSERT_GE(progress(*host_), answered);
  }

  Json finish(const std::vector<std::string>& lines) {
    // Resumes at the host's own count, so a box that has applied everything sends nothing more.
    for (size_t line = progress(*host_); line < lines.size(); ++line) {
      host_->sendBytes(lines[line]);
      EXPECT_EQ(host_->nextAnswer(), applied);
    }
    host_->request(R"({"@advance": 2})");
    Json outcome = {{"devices", {vlanDevices(), vlanDevices("red"), vlanDevices("blue")}}};
    for (const char* path : {"bridging", "interface/config", "cell/1/interface"}) {
      outcome[path] = host_->get(path);
    }
    // Flattening turns each leaf into a direct member, such as /devices/0/vlan1/mtu, so that the
    // replacement below reaches values at every depth.
    outcome = outcome.flatten();
    // An entry that was never anywhere else has no name for the default namespace.
    std::replace(outcome.begin(), outcome.end(), Json("default"), Json(""));
    EXPECT_EQ(host_->finish(), 0) << host_->errors();
    return outcome;
  }

  bool hasApplied(const std::vector<std::string>& lines) { return progress(*host_) == lines.size(); }

 private:
  void restart() { host_.emplace(std::vector{std::string("--state"), state_}); }

  // The order matters: `state_` is built from `dir_`, and the host is destroyed before the
  // directory that holds its state file.
  TempDir dir_;
  std::string state_ = dir_ / "state";
  std::optional<HostProcess> host_;
};

void expectKillsChangeNothing(unsigned seedCount, bool withDevices) {
  for (const unsigned seed : seeds(seedCount)) {
    Random random(seed);
    const std::vector<std::string> lines = script(random, withDevices);
    // This box is a temporary, gone before the second one makes its own fresh network.
    const Json undisturbed = Box(withDevices).finish(lines);
    // Makes sure that devices were made exactly when they are wanted; otherwise two empty device
    // lists would pass as equal.
    ASSERT_EQ(undisturbed.dump().find("/address") != std::string::npos, withDevices);

    Box box(withDevices);
    while (!box.hasApplied(lines)) ASSERT_NO_FATAL_FAILURE(box.sendAndKill(lines, random));
    // An empty diff means equal outcomes; on failure it lists just the paths that differ.
    ASSERT_EQ(Json::diff(undisturbed, box.finish(lines)), Json::array()) << "seed " << seed;
  }
}

TEST(Kills, LoseNoAnsweredPatchAndChangeNoOutput) { expectKillsChangeNothing(2, /*withDevices=*/false); }
TEST(GuestKills, ChangeNoKernelDevice) { expectKillsChangeNothing(1, /*withDevices=*/true); }

}  // namespace
}  // namespace Testing
