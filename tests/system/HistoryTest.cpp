// Random histories over all that the agent can see: every entity, the kernel, time and restarts.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>

#include "host/Refusal.h"
#include "lanx/Devices.h"
#include "lanx/Namespaces.h"
#include "support/HostProcess.h"
#include "support/Kernel.h"
#include "system/Features.h"
#include "system/Mutator.h"
#include "system/SimulatedTime.h"

namespace Testing {
namespace {

constexpr int stepCount = 400;
constexpr int inputStepCount = 150;
// The hitless-reload check gives up after 55 s.
constexpr Vek::Seconds longerThanAnyClock = 60;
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

std::string addBaseDevice(const std::string& name, int mtu = 9000) {
  return "link add " + name + " up mtu " + std::to_string(mtu) + " type veth peer name " + name +
         "-peer\nlink set " + name + "-peer up\n";
}

// Below, at and above the MTUs that the interfaces are configured with.
int baseMtu(Random& random) { return random.pick<int>({1400, 1500, 4000, 9000, 9000}); }

// Base devices and namespaces come and go, as the rest of the switch would have them. Some of these fail as
// things stand.
std::string baseChange(Random& random) {
  const std::string ns = random.pick(namespaces);
  const std::string base = random.pick(baseDevices);
  return random.pick<std::string>({
      "netns add " + ns,
      "netns add " + ns,
      "netns del " + ns,
      "netns del " + ns + "\nnetns add " + ns,
      addBaseDevice(base, baseMtu(random)),
      addBaseDevice(base),
      "link del " + base,
      "link del " + base + "\n" + addBaseDevice(base),
      "link set " + base + random.pick<std::string>({" down", " up", " up", "-peer down"}),
      "link set " + base + " mtu " + std::to_string(baseMtu(random)),
  });
}

// A base device's MTU, as a port's configuration or a driver sets it.
std::string mtuChange(Random& random) {
  return "link set " + random.pick(baseDevices) + " mtu " + std::to_string(baseMtu(random));
}

// Besides, someone meddles with the agent's own devices. Some always fail without 802.1Q.
std::string kernelChange(Random& random) {
  const std::string base = random.pick(baseDevices);
  const std::string device = random.oneOf({"vlan1", "vlan2", "vlan9", "et1.1", "et1.9"});
  return random.pick<std::string>({
      baseChange(random),
      baseChange(random),
      baseChange(random),
      "link del " + device,
      "link add link " + base + " name " + device + " type vlan id " + std::to_string(1 + random.below(4)),
  });
}

// What the other agents change of the interfaces and of what their devices are given.
Json interfaceChange(Random& random) {
  const std::string vlanIntfName = "Vlan" + std::to_string(1 + random.below(4));
  const std::string subIntfName = random.oneOf({"Ethernet1.1", "Ethernet1.2", "Ethernet2.1"});
  const bool ofVlanIntf = random.flag();
  const std::string name = ofVlanIntf ? vlanIntfName : subIntfName;
  const auto config = [&](const Json& attributes) {
    return Json{{ofVlanIntf ? "interface/config/eth/vlan" : "interface/config/subintf",
                 {{"intfConfig", {{name, attributes}}}}}};
  };
  const auto ofSubIntf = [&](const char* path, const Json& attributes) {
    return Json{{path, {{"intfStatus", {{subIntfName, attributes}}}}}};
  };
  // Another agent makes or takes away one entry of an interface at a time as well.
  const Json feature = ofVlanIntf ? vlanIntf(1 + random.below(4)) : subIntf(subIntfName, 1 + random.below(4));
  const auto part = std::next(feature.begin(), random.below(feature.size()));
  const Json onePart = {{part.key(), *part}};
  return random.oneOf({
      config({{"enabledStateLocal", random.oneOf({"enabled", "shutdown"})}}),
      config({{"mtu", random.oneOf({1400, 1500, 9000})}}),
      config({{"addr", random.oneOf({"02:00:00:00:00:0a", "00:00:00:00:00:00"})}}),
      {{"interface/config/subintf",
        {{"intfConfig",
          {{subIntfName, {{"vlanId", 1 + random.below(4)}, {"encapType", random.below(2)}}}}}}}},
      ofSubIntf("interface/hardware/status/subintf", {{"hardwareSuccess", random.flag()}}),
      {{"interface/status/all",
        {{"intfStatus",
          {{subIntfName.substr(0, subIntfName.find('.')),
            {{"operStatus", random.oneOf({"up", "down"})},
             {"forwardingModel", random.oneOf({"routed", "bridged"})}}}}}}}},
      {{"bridging/config", {{"bridgeMacAddr", random.oneOf({"02:00:00:00:00:01", "02:00:00:00:00:02"})}}}},
      {{"interface/input/vlan/offer",
        {{"@type", "Interface::Input::VlanIntfAddr"},
         {"macAddr", random.oneOf({"02:00:00:00:00:0b", "00:00:00:00:00:00"})},
         {"vlanIntf", {{vlanIntfName, random.oneOf({true, false, nullptr})}}}}}},
      inNamespace(name, random.pick<std::string>({"red", "blue", ""})),
      removal(inNamespace(name, "")),
      onePart,
      removal(onePart),
      redundancy(random.flag() ? "standby" : "active"),
  });
}

void tryIp(const std::string& commands) {
  std::cerr << "ip " << Json(commands).dump() << "\n";
  Kernel::tryIp(commands);
}

// What the history writes: anything at all, or only the inputs that the other agents and the kernel give.
enum class Writes { anything, inputs };

// The base devices and namespaces as they stand, as the commands that make them again in a fresh network.
std::string kernelAsCommands() {
  const Json links = Kernel::links();
  std::string commands;
  for (const std::string& base : baseDevices) {
    if (!links.contains(base)) continue;
    commands +=
        "link add " + base + " mtu " + links[base]["mtu"].dump() + " type veth peer name " + base + "-peer\n";
    for (const std::string& end : {base + "-peer", base}) {
      commands += "link set " + end + (Kernel::isUp(links[end]) ? " up\n" : " down\n");
    }
  }
  for (const std::string& ns : namespaces) {
    if (std::filesystem::exists(std::string(Lanx::namespaceFolder) + "/" + ns))
      commands += "netns add " + ns + "\n";
  }
  return commands;
}

// The locations of the references in `value` to entries that `inputs` does not hold.
void findDanglingReferences(const Json& value, const Json& inputs, const Json::json_pointer& at,
                            std::vector<Json::json_pointer>& found) {
  if (!value.is_object()) return;
  if (value.contains("@ref")) {
    Json::json_pointer target;
    for (const Json& key : value["@ref"]) target /= key.get<std::string>();
    if (!inputs.contains(target)) found.push_back(at);
    return;
  }
  for (const auto& [key, member] : value.items()) findDanglingReferences(member, inputs, at / key, found);
}

// The one way in which the devices after a history may differ from a fresh start's or a restart's. When
// subinterfaces of one parent share a VLAN id, the parent's device carries one device of that id: whichever
// asked first keeps it, and stays valid, and up, until it is evaluated again.
void forgiveSharedVlanIds(const Json& inputs, Json& devices) {
  std::map<std::pair<std::string, Json>, int> users;
  const Json configs =
      inputs.value(Json::json_pointer("/interface~1config~1subintf/intfConfig"), Json::object());
  for (const auto& [name, config] : configs.items()) {
    if (config.value("vlanId", 0) != 0) ++users[{name.substr(0, name.find('.')), config["vlanId"]}];
  }
  Json& kernel = devices["kernel"];
  for (Json& byName : kernel) {
    for (auto device = byName.begin(); device != byName.end();) {
      const std::string parent = "Ethernet" + (*device)["base"].get<std::string>().substr(2);
      const bool shared = (*device)["base"] != "fabric" && users[{parent, (*device)["id"]}] > 1;
      device = shared ? byName.erase(device) : std::next(device);
    }
  }
  for (auto ns = kernel.begin(); ns != kernel.end();) ns = ns->empty() ? kernel.erase(ns) : std::next(ns);
  // So with their statuses.
  for (const auto& [name, config] : configs.items()) {
    if (users[{name.substr(0, name.find('.')), config.value("vlanId", Json(0))}] < 2) continue;
    for (Json& entries : devices["statuses"]) entries.erase(name);
  }
}

class History {
 public:
  History(unsigned seed, Writes writes) : random_(seed), writes_(writes) {
    clockTickIs(random_.pick<Vek::Seconds>({0.002, 0.005, 0.015}));
    Kernel::freshNetwork();
    const int fabricMtu = baseMtu(random_);
    tryIp(addBaseDevice("fabric", fabricMtu) + addBaseDevice("et1", baseMtu(random_)) + "netns add red");
    inputs_ = all({workingSwitch(), startMode()});
    sw_.emplace(inputs_, BootOptions{.settle = false});
  }

  void step() {
    const int chance = random_.below(100);
    if (chance < 1) {
      restart();
    } else if (chance < 4) {
      skip(random_.pick<Vek::Seconds>({0.6, 1.1, 1.1, 2, 11}));
    } else if (chance < 9) {
      tryIp(writes_ == Writes::inputs ? baseChange(random_) : kernelChange(random_));
    } else if (chance < 12) {
      write(removal(random_.flag() ? vlanIntf(1 + random_.below(4)) : subIntf("Ethernet1.1", 1)));
    } else if (chance < 20) {
      tryIp(mtuChange(random_));
    } else if (writes_ == Writes::inputs) {
      write(chance < 40 ? workingFeature(random_) : interfaceChange(random_));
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

  // Once the supervisor is active again and all has settled, every device, and what the agent writes of it
  // into the status entries, is as a fresh start on the same inputs makes it, in a fresh network with the
  // same base devices and namespaces, and a restart on the state file changes none of them.
  void expectDevicesOfAFreshStart() {
    write(redundancy("active"));
    Json devices = settledDevices();
    std::cerr << "devices " << devices.dump() << "\nrestart on the state file\n";
    sw_->restart("{}", /*settle=*/false);
    Json restarted = settledDevices();
    for (Json* side : {&devices, &restarted}) forgiveSharedVlanIds(inputs_, *side);
    EXPECT_EQ(restarted, devices) << "a restart changes " << Json::diff(devices, restarted);

    const std::string kernel = kernelAsCommands();
    std::cerr << "fresh start in a network of\n" << kernel << "on " << inputs_.dump() << "\n";
    sw_.reset();
    Kernel::freshNetwork();
    Kernel::ip(kernel);
    sw_.emplace(inputs_, BootOptions{.settle = false});
    Json fresh = settledDevices();
    forgiveSharedVlanIds(inputs_, fresh);
    EXPECT_EQ(devices, fresh) << "to make a fresh start's devices, the history's would need "
                              << Json::diff(devices, fresh);
  }

 private:
  Json startMode() {
    return all({redundancy(random_.oneIn(4) ? "standby" : "active"), reload(random_.oneIn(3))});
  }

  void write(Json patch) {
    if (writes_ == Writes::inputs) patch = keepingReferences(std::move(patch));
    std::cerr << patch.dump() << "\n";
    try {
      sw_->write(patch);
      if (writes_ == Writes::inputs) inputs_.merge_patch(patch);
    } catch (const Host::Refusal& refusal) {
      std::cerr << "refused: " << refusal.what() << "\n";
    }
  }

  // An agent that removes an entry also clears the references to it.
  Json keepingReferences(Json patch) const {
    Json after = inputs_;
    after.merge_patch(patch);
    std::vector<Json::json_pointer> dangling;
    findDanglingReferences(after, after, Json::json_pointer(), dangling);
    for (const Json::json_pointer& at : dangling) patch[at] = nullptr;
    return patch;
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

  // The kernel holds some events back, and the agent answers them.
  Json settledDevices() {
    skip(longerThanAnyClock);
    Kernel::awaitDelayedLinkEvents();
    skip(2);
    const Json kernel = everyVlanDevice();
    return {{"kernel", kernel}, {"statuses", statusesOfDevices(kernel)}};
  }

  // What the agent writes into the status entries of the interfaces that have devices. An entry that an
  // interface has given up keeps what was written into it last.
  Json statusesOfDevices(const Json& kernel) const {
    std::set<std::string> devices;
    for (const auto& [ns, byName] : kernel.items()) {
      for (const auto& [name, device] : byName.items()) devices.insert(name);
    }
    const struct {
      const char* path;
      const char* collection;
      std::vector<const char*> attributes;
    } entries[] = {
        {"interface/status/eth/vlan", "intfStatus", {"deviceName", "mtu", "maxMtu", "addr", "routedAddr"}},
        {"interface/status/subintf",
         "intfStatus",
         {"deviceName", "mtu", "maxMtu", "addr", "routedAddr", "operStatus", "programInHw"}},
        {"cell/1/interface/status/eth/vlan/local", "intfStatusLocal", {"netNsName"}},
        {"cell/1/interface/status/subintf/local", "intfStatusLocal", {"netNsName"}},
    };
    Json statuses = Json::object();
    for (const auto& [path, collection, attributes] : entries) {
      const Json directory = sw_->get(path, collection);
      for (const auto& [name, entry] : directory.items()) {
        if (!devices.contains(Lanx::deviceName(Lanx::IntfId(name)))) continue;
        for (const char* attribute : attributes) statuses[path][name][attribute] = entry[attribute];
        // An entry that no device has left yet names the default namespace as no namespace.
        if (entry.value("netNsName", "-") == "")
          statuses[path][name]["netNsName"] = Lanx::DEFAULT_NS.stringValue();
      }
    }
    return statuses;
  }

  void restart() {
    const Json whileDown = all({{{cliPath, Json::parse(cliSource)}}, startMode()});
    std::cerr << "restart " << whileDown.dump() << "\n";
    sw_->restart(whileDown, /*settle=*/false);
    if (writes_ == Writes::inputs) inputs_.merge_patch(whileDown);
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
  const Writes writes_;
  // What has been written, when only inputs are.
  Json inputs_;
  std::optional<Switch> sw_;
};

int failedPartCount() {
  const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
  int failed = 0;
  for (int part = 0; part < result.total_part_count(); ++part)
    failed += result.GetTestPartResult(part).failed();
  return failed;
}

// Each history has a process of its own, so that an exit with status 0, a leak or a hang is put down to its
// seed.
void expectInOwnProcess(unsigned seed, const std::function<void()>& history) {
  constexpr int survived = 77;
  constexpr unsigned longestRun = 500;
  constexpr size_t shownBytes = 16000;
  const TempDir dir;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(open((dir / "story").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600), STDERR_FILENO);
    alarm(longestRun);
    // The seeds before may have failed already.
    const int failedBefore = failedPartCount();
    [&]() noexcept { history(); }();
    std::fflush(nullptr);
    std::exit(failedPartCount() > failedBefore ? EXIT_FAILURE : survived);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::string story = fileText(dir / "story");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == survived)
      << "ORVO_SEEDS=" << seed << "-" << seed << " ended with wait status " << status << " after:\n"
      << story.substr(story.size() - std::min(story.size(), shownBytes));
}

void expectSurvival(unsigned seed, bool withDevices) {
  expectInOwnProcess(seed, [&] {
    History history(seed, Writes::anything);
    for (int step = 0; step < stepCount; ++step) history.step();
    history.expectRecovery(withDevices);
  });
}

TEST(SystemHistory, IsSurvived) {
  for (const unsigned seed : seeds(3)) ASSERT_NO_FATAL_FAILURE(expectSurvival(seed, /*withDevices=*/false));
}

TEST(GuestSystemHistory, IsSurvivedWithRealDevices) {
  for (const unsigned seed : seeds(2)) ASSERT_NO_FATAL_FAILURE(expectSurvival(seed, /*withDevices=*/true));
}

TEST(GuestSystemHistory, EndsWithTheDevicesOfAFreshStart) {
  for (const unsigned seed : seeds(2)) {
    expectInOwnProcess(seed, [&] {
      History history(seed, Writes::inputs);
      for (int step = 0; step < inputStepCount; ++step) history.step();
      history.expectDevicesOfAFreshStart();
    });
  }
}

}  // namespace
}  // namespace Testing
