// Random histories over all that the agent can see: every entity, the kernel, time and restarts.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "host/Refusal.h"
#include "support/HostProcess.h"
#include "support/Kernel.h"
#include "system/Features.h"
#include "system/Mutator.h"
#include "system/SimulatedTime.h"

namespace Testing {
namespace {

constexpr int stepCount = 400;
const std::vector<std::string> baseDevices = {"fabric", "et1", "et2"};
const std::vector<std::string> namespaces = {"red", "blue"};

Json redundancy(const char* mode) {
  return {{"redundancy/status", {{"protocol", "stateful"}, {"mode", mode}}}};
}

Json reload(bool hitless) {
  return {{"wup/hardware/status", {{"inProgress", hitless}, {"reloadType", "hitless"}}}};
}

Json workingSwitch() {
  return all({{{cliPath, Json::parse(cliSource)}},
              chassis(),
              vlanIntf(1),
              vlanIntf(2),
              dynamicVlanIntf("Vlan3", "a"),
              subIntf("Ethernet1.1", 1),
              subIntf("Ethernet1.2", 2),
              subIntf("Ethernet2.1", 1)});
}

// Random writes alone would seldom make a feature work, or keep it working for long.
Json workingFeature(Random& random) {
  const std::string port = random.oneOf({"Ethernet1", "Ethernet2", "Ethernet3"});
  const std::string subIntfName = random.oneOf({"Ethernet1.1", "Ethernet1.2", "Ethernet2.1"});
  const int vlanId = 1 + random.below(4);
  const std::string vlanIntfName = "Vlan" + std::to_string(vlanId);
  const auto link = [&](const char* path, const char* collection) {
    return Json{{"@ref", {path, collection, port}}};
  };
  const auto source = [](const Json& part) { return Json{{cliPath, all({Json::parse(cliSource), part})}}; };
  const Json privateVlan = {{"vlanTypeAndPrimaryVlan", {{"vlanType", random.below(3)}, {"primaryVlan", 1}}}};
  return random.oneOf({
      chassis(),
      redundancy("active"),
      vlanIntf(vlanId),
      dynamicVlanIntf(vlanIntfName, random.oneOf({"a", "mvrp"})),
      subIntf(subIntfName, vlanId),
      inNamespace(random.flag() ? vlanIntfName : subIntfName, random.pick(namespaces)),
      source({{"vlanConfig", {{"1", Json::object()}, {std::to_string(vlanId), privateVlan}}}}),
      source({{"switchIntfConfig", {{port, {{"enabled", true}, {"switchportMode", random.below(2)}}}}}}),
      all({source({{"switchIntfConfig", {{port, {{"enabled", false}}}}},
                   {"internalVlanRange", {{"low", 3}, {"high", 6}}}}),
           {{"interface/config/eth/intf", {{"intfConfig", {{port, Json::object()}}}}},
            {"interface/status/eth/intf", {{"intfStatus", {{port, {{"forwardingModel", "routed"}}}}}}}}}),
      {{"eventMon/config", {{"table", {{"mac", {{"enabled", true}}}}}}}},
      {{"interface/config/eth/phy/all", {{"intfConfig", {{port, Json::object()}}}}},
       {"interface/status/eth/phy/all",
        {{"intfStatus",
          {{port, {{"active", true}, {"intfConfig", link("interface/config/eth/phy/all", "intfConfig")}}}}}}},
       {"hardware/phy/status/generic/all",
        {{"phyStatus", {{port, {{"intfStatus", link("interface/status/eth/phy/all", "intfStatus")}}}}}}},
       {"wup/cli/config", {{"errdisableNotconnectIntfsInitiated", random.flag()}}}},
  });
}

std::string addBaseDevice(const std::string& name) {
  return "link add " + name + " up mtu 9000 type veth peer name " + name + "-peer\nlink set " + name +
         "-peer up\n";
}

// Some of these fail as things stand, and some always do without 802.1Q.
std::string kernelChange(Random& random) {
  const std::string ns = random.pick(namespaces);
  const std::string base = random.pick(baseDevices);
  const std::string device = random.oneOf({"vlan1", "vlan2", "vlan9", "et1.1", "et1.9"});
  return random.pick<std::string>({
      "netns add " + ns,
      "netns add " + ns,
      "netns del " + ns,
      "netns del " + ns + "\nnetns add " + ns,
      addBaseDevice(base),
      addBaseDevice(base),
      "link del " + base,
      "link del " + base + "\n" + addBaseDevice(base),
      "link set " + base + random.pick<std::string>({" down", " up", " up", " mtu 1400", "-peer down"}),
      "link del " + device,
      "link add link " + base + " name " + device + " type vlan id " + std::to_string(1 + random.below(4)),
  });
}

void tryIp(const std::string& commands) {
  std::cerr << "ip " << Json(commands).dump() << "\n";
  Kernel::tryIp(commands);
}

class History {
 public:
  explicit History(unsigned seed) : random_(seed) {
    clockTickIs(random_.pick<Vek::Seconds>({0.002, 0.005, 0.015}));
    Kernel::freshNetwork();
    tryIp(addBaseDevice("fabric") + addBaseDevice("et1") + "netns add red");
    sw_.emplace(all({workingSwitch(), startMode()}), BootOptions{.settle = false});
  }

  void step() {
    const int chance = random_.below(100);
    if (chance < 1) {
      restart();
    } else if (chance < 4) {
      skip(random_.pick<Vek::Seconds>({0.6, 1.1, 1.1, 2, 11}));
    } else if (chance < 9) {
      tryIp(kernelChange(random_));
    } else if (chance < 12) {
      write(removal(random_.flag() ? vlanIntf(1 + random_.below(4)) : subIntf("Ethernet1.1", 1)));
    } else {
      write(chance < 30 ? workingFeature(random_) : Mutator(*sw_, random_).next());
    }
    letItRun();
  }

  // Whatever has happened, no device outlives its interface, and the agent still does its work.
  void expectRecovery(bool withDevices) {
    write(all({{{cliPath, Json::parse(cliSource)}}, redundancy("active")}));
    removeInterfaces();
    skip(2);
    for (const char* ns : {"", "red", "blue"}) EXPECT_THAT(ownDevices(ns), testing::IsEmpty()) << ns;

    for (const std::string& base : baseDevices) tryIp("link del " + base + "\n" + addBaseDevice(base));
    write(all({chassis(), vlanIntf(20), subIntf("Ethernet1.1", 20)}));
    skip(2);
    EXPECT_EQ(sw_->get("interface/status/subintf", "intfStatus", "Ethernet1.1", "operStatus"), "up");
    if (!withDevices) return;
    const Json device = {{"id", 20}, {"address", "02:00:00:00:00:01"}, {"mtu", 1500}, {"up", true}};
    EXPECT_EQ(vlanDevices(), Json({{"vlan20", device}, {"et1.1", device}}));
  }

 private:
  Json startMode() {
    return all({redundancy(random_.oneIn(4) ? "standby" : "active"), reload(random_.oneIn(3))});
  }

  void write(const Json& patch) {
    std::cerr << patch.dump() << "\n";
    try {
      sw_->write(patch);
    } catch (const Host::Refusal& refusal) {
      std::cerr << "refused: " << refusal.what() << "\n";
    }
  }

  // The next change catches the agent at any point of its work.
  void letItRun() {
    const int turns = random_.pick<int>({0, 0, 1, 1, 2, 5, 20});
    std::cerr << turns << " turns\n";
    for (int turn = 0; turn < turns && sw_->turn(); ++turn) {
    }
  }

  void skip(Vek::Seconds duration) {
    std::cerr << "skip " << duration << " s\n";
    runFor(duration);
  }

  void restart() {
    const Json whileDown = all({{{cliPath, Json::parse(cliSource)}}, startMode()});
    std::cerr << "restart " << whileDown.dump() << "\n";
    sw_->restart(whileDown, /*settle=*/false);
  }

  void removeInterfaces() {
    Json patch = {{"interface/config/eth/vlan", {{"intfConfig", nullptr}}},
                  {"interface/config/subintf", {{"intfConfig", nullptr}}},
                  {"cell/1/interface/nsconfig", {{"intfNamespaceConfig", nullptr}}}};
    const std::string dynamic = "interface/input/dynvlanintf";
    for (const auto& [name, source] : sw_->entity<Vek::Dir>(dynamic)->entityPtr()) {
      patch[dynamic + '/' + name] = nullptr;
    }
    write(patch);
  }

  // Those that the agent has made or adopted have its egress priority.
  static std::vector<std::string> ownDevices(const std::string& ns) {
    std::vector<std::string> names;
    for (Json& link : Kernel::links(ns)) {
      if (link["linkinfo"]["info_data"].contains("egress_qos")) names.push_back(link["ifname"]);
    }
    return names;
  }

  Random random_;
  std::optional<Switch> sw_;
};

// Each history has a process of its own, so that an exit with status 0, a leak or a hang is put down to its
// seed.
void expectSurvival(unsigned seed, bool withDevices) {
  constexpr int survived = 77;
  constexpr unsigned longestRun = 500;
  constexpr size_t shownBytes = 16000;
  const TempDir dir;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(open((dir / "story").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600), STDERR_FILENO);
    alarm(longestRun);
    const bool hadFailed = testing::Test::HasFailure();
    [&]() noexcept {
      History history(seed);
      for (int step = 0; step < stepCount; ++step) history.step();
      history.expectRecovery(withDevices);
    }();
    std::exit(testing::Test::HasFailure() && !hadFailed ? EXIT_FAILURE : survived);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::string story = fileText(dir / "story");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == survived)
      << "ORVO_SEEDS=" << seed << "-" << seed << " ended with wait status " << status << " after:\n"
      << story.substr(story.size() - std::min(story.size(), shownBytes));
}

TEST(SystemHistory, IsSurvived) {
  for (const unsigned seed : seeds(3)) ASSERT_NO_FATAL_FAILURE(expectSurvival(seed, /*withDevices=*/false));
}

TEST(GuestSystemHistory, IsSurvivedWithRealDevices) {
  for (const unsigned seed : seeds(2)) ASSERT_NO_FATAL_FAILURE(expectSurvival(seed, /*withDevices=*/true));
}

}  // namespace
}  // namespace Testing
