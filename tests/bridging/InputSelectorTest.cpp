/*
 * Patches configuration sources under bridging/input/config/ into a Switch and checks how they are
 * merged into one output, bridging/config. One source gives the whole VLAN table, ports are chosen
 * one by one, and the global settings follow the entry named cli. The steps of a table build on
 * one another, so their order matters. Restarts, kills between two writes and random histories
 * then check that the output depends on the sources and not on the path that led to them.
 */
#include <gmock/gmock.h>

#include <random>
#include <sstream>

#include "bridging/Bridging.h"
#include "support/Random.h"

namespace Testing {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

std::string sourcePath(const std::string& name) { return "bridging/input/config/" + name; }

// Sets the type by the name alone. A "null" content would not remove the source, because setting
// "@type" turns the null into an object; removals go through at(sourcePath(name), "null") instead.
PatchText source(const std::string& name, const PatchText& content) {
  auto entry = nlohmann::ordered_json::parse(content.text);
  entry["@type"] = name == "cli" ? "Bridging::Input::CliConfig" : "Bridging::Input::Config";
  return at(sourcePath(name), entry);
}

std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

std::vector<std::string> vlans(const Switch& sw) { return keysOf(sw.get("bridging/config", "vlanConfig")); }
std::vector<std::string> ports(const Switch& sw) {
  return keysOf(sw.get("bridging/config", "switchIntfConfig"));
}

Json modeOf(const Switch& sw, const char* port) {
  return sw.get("bridging/config", "switchIntfConfig", port, "switchportModeAndNativeVlan", "mode");
}

constexpr const char* vlan10OnATrunk =
    R"({"vlanConfig": {"10": {}}, "switchIntfConfig": {"Ethernet1": {"switchportMode": "trunk"}}})";

// Ties go to the name that sorts first. With z at 100 the VLANs stay with cli, yet a at 100 takes
// them, so cli stands at 100 by default and comes between the two in name order.
TEST(InputSelector, TheFirstSourceWithTheHighestPriorityGivesAllVlans) {
  Switch sw(cli(R"({"vlanConfig": {"10": {}}, "sourceDetail": "typed in"})"));
  sw.patch(source("a", R"({"vlanConfig": {"20": {}}})"));
  sw.patch(source("z", R"({"vlanConfig": {"30": {}}})"));
  // 4000000000 is above 2147483647, so a priority read as a signed 32-bit number would turn
  // negative and lose to a's 100. A source also drops out when its entry changes to another type
  // or its priority is 0, even if no other is left.
  const struct {
    PatchText patch;
    std::vector<std::string> vlans;
  } steps[] = {
      {source("z", R"({"vlanConfigPriority": 100})"), {"10"}},
      {source("a", R"({"vlanConfigPriority": 100})"), {"20"}},
      {source("z", R"({"vlanConfigPriority": 4000000000})"), {"30"}},
      {at(sourcePath("a"), "null"), {"30"}},
      {at(sourcePath("z"), R"({"@type": "Vek::Dir"})"), {"10"}},
      {cli(R"({"vlanConfigPriority": 0})"), {}},
      {at(sourcePath("z"), "null"), {}},
      {cli(R"({"vlanConfigPriority": 1})"), {"10"}},
  };
  for (const auto& step : steps) {
    sw.patch(step.patch);
    EXPECT_EQ(vlans(sw), step.vlans) << step.patch.text;
    EXPECT_EQ(sw.get("bridging/config", "vlanConfigSourceDetail"),
              step.vlans == std::vector<std::string>{"10"} ? "typed in" : "");
  }
}

TEST(InputSelector, TheOutputShowsTheCurrentDetailOfTheVlanSource) {
  Switch sw(cli(R"({"vlanConfig": {"10": {}}, "sourceDetail": "typed in"})"));
  sw.patch(source("z", R"({"sourceDetail": "from z"})"));
  // The losing source's edits stay hidden but must be current once it wins: "edited in z" appears
  // with priority 200, and from then on cli's edits are the hidden ones.
  const std::pair<PatchText, const char*> steps[] = {
      {cli(R"({"sourceDetail": "edited"})"), "edited"},
      {source("z", R"({"sourceDetail": "edited in z"})"), "edited"},
      {source("z", R"({"vlanConfigPriority": 200})"), "edited in z"},
      {cli(R"({"sourceDetail": "edited again"})"), "edited in z"},
  };
  for (const auto& [patch, detail] : steps) {
    sw.patch(patch);
    EXPECT_EQ(sw.get("bridging/config", "vlanConfigSourceDetail"), detail) << patch.text;
  }
  sw.restart();
  EXPECT_EQ(sw.get("bridging/config", "vlanConfigSourceDetail"), "edited in z");
}

TEST(InputSelector, EachPortGoesToTheBestSourceThatConfiguresIt) {
  Switch sw(cli(vlan10OnATrunk));
  // A source counts for a port if it lists the port and its port priority is above 0. So a at 500
  // without ports changes nothing; z at 100 gives Ethernet2 but loses the tie for Ethernet1, and
  // takes it at 101. When z drops Ethernet1, the port falls back to cli.
  const struct {
    PatchText patch;
    Json ethernet1, ethernet2;
  } steps[] = {
      {source("z", R"({"switchIntfConfig": {"Ethernet1": {"switchportMode": "tap"}, "Ethernet2": {}}})"),
       "trunk", nullptr},
      {source("z", R"({"switchIntfConfigPriority": 100})"), "trunk", "access"},
      {source("a", R"({"switchIntfConfigPriority": 500})"), "trunk", "access"},
      {source("z", R"({"switchIntfConfigPriority": 101})"), "tap", "access"},
      {source("z", R"({"switchIntfConfig": {"Ethernet1": null}})"), "trunk", "access"},
      {cli(R"({"switchIntfConfigPriority": 0})"), nullptr, "access"},
      {at(sourcePath("z"), "null"), nullptr, nullptr},
  };
  for (const auto& step : steps) {
    sw.patch(step.patch);
    EXPECT_EQ(modeOf(sw, "Ethernet1"), step.ethernet1) << step.patch.text;
    EXPECT_EQ(modeOf(sw, "Ethernet2"), step.ethernet2) << step.patch.text;
  }
}

TEST(InputSelector, APortThatLeftEverySourceWhileTheAgentWasDownIsRemoved) {
  // Either the port's entry is deleted or its source stays at priority 0. The agent sees neither
  // happen, so it has to find the leftover in its stored output.
  for (const PatchText& whileDown :
       {cli(R"({"switchIntfConfig": {"Ethernet1": null}})"), cli(R"({"switchIntfConfigPriority": 0})")}) {
    Switch sw(cli(vlan10OnATrunk));
    sw.restart(whileDown);
    EXPECT_EQ(sw.get("bridging/switchIntfConfig", "switchIntfConfig"), Json::object());
    EXPECT_THAT(ports(sw), ElementsAre());
    EXPECT_EQ(sw.get("bridging/config", "vlanConfig", 10, "intf"), Json::object());
  }
}

TEST(InputSelector, ItsChoiceSurvivesARestartAndASecondTurnToActive) {
  Switch sw(cli(R"({"vlanConfig": {"20": {}}, "switchIntfConfig": {"Ethernet2": {"enabled": false}}})"));
  sw.patch(source("z", vlan10OnATrunk));
  // Ethernet2 still comes from cli, as z does not list it. Being disabled and routed, it brings
  // VLAN 1006, which neither source configures.
  sw.patch(source("z", R"({"vlanConfigPriority": 200, "switchIntfConfigPriority": 200})"));
  sw.patch(R"({"interface/config/eth/intf": {"intfConfig": {"Ethernet2": {}}},
               "interface/status/eth/intf": {"intfStatus": {"Ethernet2": {"forwardingModel": "routed"}}}})");
  const Json before = sw.get("bridging/config");
  ASSERT_THAT(vlans(sw), ElementsAre("10", "1006"));

  sw.restart();
  // Makes the agent take up its work a second time on state that it wrote itself. The log also
  // shows a record that is deleted and made again, which comparing the output would miss.
  sw.patch(R"({"redundancy/status": {"protocol": "stateful", "mode": "standby"}})");
  sw.patch(R"({"redundancy/status": {"mode": "active"}})");
  EXPECT_THAT(sw.takeLogText(), Not(HasSubstr("bridging/")));
  EXPECT_EQ(sw.get("bridging/config"), before);
  sw.patch(source("z", R"({"vlanConfig": {"11": {}}})"));
  EXPECT_THAT(vlans(sw), ElementsAre("10", "1006", "11"));
}

TEST(InputSelector, AKillAfterAnyWriteOfAChangeOfSourceIsMadeGood) {
  // VLAN 1 stays, 10 loses its trunk group, 20 goes and 30 comes, while Ethernet1 changes its
  // mode. Ethernet2 would remain with cli, since z does not list it, so a separate removal takes
  // it out.
  const PatchText boot = cli(R"({"vlanConfig": {"1": {}, "10": {"trunkGroup": {"g": true}}, "20": {}},
      "switchIntfConfig": {"Ethernet1": {"switchportMode": "trunk"}, "Ethernet2": {"accessVlan": 20}}})");
  const PatchText change = source("z", R"({"vlanConfig": {"1": {}, "10": {}, "30": {"configuredName": "x"}},
      "switchIntfConfig": {"Ethernet1": {"accessVlan": 30}, "Ethernet3": {"switchportMode": "trunk"}},
      "vlanConfigPriority": 200, "switchIntfConfigPriority": 200})");
  const PatchText removal = cli(R"({"switchIntfConfig": {"Ethernet2": null}})");

  Switch unharmed(boot);
  std::vector<PatchText> state;
  std::istringstream lines(unharmed.snapshot());
  for (std::string line; std::getline(lines, line);) state.emplace_back(line);
  unharmed.takeLog();
  for (const PatchText& patch : {change, removal}) unharmed.write(state.emplace_back(patch));
  unharmed.settle();
  const Json expected = unharmed.get("bridging/config");

  // The state grows by one write a round, so each new Switch starts from what a kill after that
  // write leaves. Once active, it has to finish the change and reach the output of the undisturbed
  // run.
  for (const Json& written : unharmed.takeLog()) {
    state.emplace_back(written);
    // On a standby supervisor nothing reacts while the state loads.
    Switch sw(R"({"redundancy/status": {"protocol": "stateful", "mode": "standby"}})");
    for (const PatchText& line : state) sw.write(line);
    sw.patch(R"({"redundancy/status": {"mode": "active"}})");
    EXPECT_EQ(Json::diff(expected, sw.get("bridging/config")), Json::array()) << "after " << written;
  }
}

TEST(InputSelector, TheGlobalSettingsComeFromTheCommandLineAlone) {
  const Json settings = Json::parse(R"({"hostAgingTime": 12.5, "pausePassThrough": true,
      "internalVlanAllocationPolicy": "descending", "internalVlanRange": {"low": 30, "high": 20}})");
  Switch sw(cli(settings));
  const auto expectSettings = [&](const char* when) {
    for (const auto& [name, value] : settings.items()) {
      EXPECT_EQ(sw.get("bridging/config", name), value) << name << ' ' << when;
    }
  };
  expectSettings("at the start");
  // Built with at(), as source() would give z the plain type. Neither this type nor priority 200
  // lets z's aging time or map reach the output.
  sw.patch(at(sourcePath("z"), R"({"@type": "Bridging::Input::CliConfig", "vlanConfigPriority": 200,
                                   "hostAgingTime": 1, "vidToFidMap": {"5": 6}})"));
  expectSettings("beside another source of its type");
  EXPECT_EQ(sw.get("bridging/config", "vidToFidMap"), Json::object());
  // Without cli the last settings stay. They return to defaults, such as 300 for the aging time,
  // when an empty cli is made.
  sw.patch(cli("null"));
  expectSettings("while it is gone");

  sw.patch(source("cli", "{}"));
  EXPECT_EQ(sw.get("bridging/config", "hostAgingTime"), 300);
  sw.patch(cli(settings));
  expectSettings("made again");
  sw.patch(cli(R"({"vidToFidMap": {"7": 8}})"));
  EXPECT_EQ(sw.get("bridging/config", "vidToFidMap"), Json({{"7", 8}}));
}

TEST(InputSelector, AForwardingModeThatTheHardwareLacksGivesItsFirst) {
  Switch sw;
  const auto hardware = [](const char* modes) {
    return at("bridging/hwcapabilities", Json{{"supportedForwardingMode", Json::parse(modes)}});
  };
  // The fallback is the mode at key "0", not the lowest key present: with key "5" alone the result
  // is "none". The patches add up, so cutThrough is accepted once it is added at 5, and the
  // unsupported "none" leads back to key 0.
  const std::pair<PatchText, const char*> steps[] = {
      {hardware(R"({"5": "storeAndForward"})"), "none"},
      {cli(R"({"forwardingMode": "cutThrough"})"), "none"},
      {hardware(R"({"0": "storeAndForward"})"), "storeAndForward"},
      {hardware(R"({"5": "cutThrough"})"), "cutThrough"},
      {cli(R"({"forwardingMode": "none"})"), "storeAndForward"},
  };
  for (const auto& [patch, mode] : steps) {
    sw.patch(patch);
    EXPECT_EQ(sw.get("bridging/config", "forwardingMode"), mode) << patch.text;
  }
}

TEST(InputSelector, EveryBridgeableInterfaceGetsADefault) {
  Switch sw(
      R"({"interface/config/eth/intf": {"intfConfig": {"Ethernet1": {}, "Management1": {}, "Vlan5": {}}}})");
  // The first interfaces exist at boot and these come later, so both paths have to pass over the
  // kinds that cannot be bridged, such as Management1 and Loopback0.
  sw.patch(R"({"interface/config/eth/intf": {"intfConfig": {
      "Ethernet2": {}, "Port-Channel1": {}, "Loopback0": {}, "Internal1": {}, "Vxlan1": {}}}})");
  EXPECT_THAT(ports(sw), ElementsAre("Ethernet1", "Ethernet2", "Port-Channel1"));
  EXPECT_EQ(modeOf(sw, "Ethernet1"), "access");
  sw.patch(R"({"interface/config/eth/intf": {"intfConfig": {"Port-Channel1": null}}})");
  EXPECT_THAT(ports(sw), ElementsAre("Ethernet1", "Ethernet2"));

  // The default mode changes during a restart because changing it in a running agent ends the
  // process. The eth entry asks for trunk on Ethernet1, but the default applies and the entry
  // stays as written.
  sw.restart(R"({"bridging/config": {"defaultSwitchportMode": "routed"},
      "interface/config/eth/intf": {"intfConfig": {"Ethernet2": null, "Ethernet3": {}}},
      "bridging/input/config/eth": {"switchIntfConfig": {"Ethernet1": {"switchportMode": "trunk"}, "Vlan5": {}}}})");
  EXPECT_THAT(ports(sw), ElementsAre("Ethernet1", "Ethernet3"));
  EXPECT_EQ(modeOf(sw, "Ethernet1"), "routed");
  EXPECT_EQ(modeOf(sw, "Ethernet3"), "routed");
  EXPECT_EQ(sw.get(sourcePath("eth"), "switchIntfConfig", "Ethernet1", "switchportMode"), "trunk");

  sw.patch(cli(vlan10OnATrunk));
  EXPECT_EQ(modeOf(sw, "Ethernet1"), "trunk");
}

// The agent keeps the "Cpu" member itself, in every VLAN that has one.
TEST(InputSelector, ASourceThatListsTheCpuAsAPortIsIgnored) {
  Switch sw(all({routable("Ethernet1"), port("Ethernet1", R"({"enabled": false})"), vlan(1)}));
  const Json before = output(sw);
  ASSERT_EQ(members(sw, 1006), "Cpu:tagged Ethernet1");
  // Both a and cli list the "Cpu" and take it back. The removals matter too: clearing such a port
  // from its VLANs would take the agent's own member out of VLAN 1006.
  const PatchText steps[] = {
      source("a", R"({"switchIntfConfigPriority": 200, "switchIntfConfig": {"Cpu": {"accessVlan": 1}}})"),
      port("Cpu", R"({"switchportMode": "trunk"})"),
      port("Cpu", "null"),
      at(sourcePath("a"), "null"),
  };
  for (const PatchText& step : steps) {
    sw.patch(step);
    EXPECT_EQ(Json::diff(before, output(sw)), Json::array()) << step.text;
    EXPECT_EQ(sw.get("bridging/switchIntfConfig", "switchIntfConfig", "Cpu"), nullptr) << step.text;
  }
  sw.patch(port("Cpu", "{}"));
  EXPECT_THAT(writtenByRestart(sw), ElementsAre());
}

// What an older version made of a source's "Cpu", and left in its state file.
TEST(InputSelector, ACpuPortThatAnOlderStateFileHoldsGoesAndLeavesTheCpuInItsVlans) {
  Switch sw(all({routable("Ethernet1"), port("Ethernet1", R"({"enabled": false})"), vlan(1)}));
  const Json before = output(sw);
  // The source lists the port, the stored choice refers to it and the output holds it. The last
  // two must go, while VLAN 1006 keeps its "Cpu" member.
  sw.restart(all(
      {port("Cpu", R"({"switchportMode": "trunk"})"),
       at("bridging/switchIntfConfig",
          R"({"switchIntfConfig": {"Cpu": {"@ref": ["bridging/input/config/cli", "switchIntfConfig", "Cpu"]}}})"),
       at("bridging/config",
          R"({"switchIntfConfig": {"Cpu": {"switchportModeAndNativeVlan": {"mode": "trunk"}}}})")}));
  EXPECT_EQ(sw.get("bridging/switchIntfConfig", "switchIntfConfig", "Cpu"), nullptr);
  EXPECT_EQ(Json::diff(before, output(sw)), Json::array());
}

// Random changes of three sources, each of which may come and go.
class SourceHistory {
 public:
  explicit SourceHistory(unsigned seed) : random_(seed) {}

  unsigned below(unsigned bound) { return random_() % bound; }

  // VLANs 1 to 3, two ports and priorities 0 to 2 make ties and overlaps frequent. A removed
  // source can come back with a later patch, because source() sets its type again.
  PatchText next() {
    const std::string name = pick({"a", "cli", "z"});
    const std::string vlanId = pick({"1", "2", "3"}), port = pick({"Ethernet1", "Ethernet2"});
    const Json groups = {{pick({"g", "h"}), pick({true, false, nullptr})}};
    if (below(20) == 0) return at(sourcePath(name), "null");
    // The whole list is built before one entry is picked, so the draws inside it happen whichever
    // is taken. below(4) / 3 is 1 for a draw of 3 and otherwise 0.
    return source(
        name,
        pick({
            {{"vlanConfigPriority", below(3)}},
            {{"switchIntfConfigPriority", below(3)}},
            {{"vlanConfig", {{vlanId, nullptr}}}},
            {{"vlanConfig", {{vlanId, {{"adminState", below(4) / 3}, {"configuredName", pick({"", "x"})}}}}}},
            {{"vlanConfig", {{vlanId, {{"trunkGroup", groups}}}}}},
            {{"switchIntfConfig", {{port, nullptr}}}},
            {{"switchIntfConfig", {{port, {{"switchportMode", below(3)}, {"accessVlan", 1 + below(3)}}}}}},
            {{"switchIntfConfig",
              {{port, {{"trunkAllowedVlans", pick({"1-3", "2"})}, {"trunkGroup", groups}}}}}},
        }));
  }

 private:
  Json pick(std::initializer_list<Json> choices) { return choices.begin()[below(choices.size())]; }

  std::mt19937 random_;
};

TEST(InputSelector, AnyHistoryOfSourcesAndRestartsEndsAsAFreshStart) {
  for (const unsigned seed : seeds(30)) {
    SourceHistory history(seed);
    Switch sw;
    Json sources;
    for (int step = 0; step < 80; ++step) {
      sw.write(history.next());
      // With no turn or too few, the next change meets work that is still unfinished.
      for (unsigned turns = history.below(3); turns > 0; --turns) sw.turn();
      if (history.below(20) > 0) continue;
      // Keeps cli present across the restart: it is made here, and a change that would remove it
      // is replaced with an empty patch. As nothing settles, the next steps meet an agent that is
      // still starting.
      sw.write(source("cli", "{}"));
      const PatchText whileDown = history.next();
      sw.restart(whileDown.text == cli("null").text ? "{}" : whileDown, /*settle=*/false);
    }
    sw.patch(source("cli", "{}"));
    // Collects just the sources that still exist, so the fresh Switch gets none of the old output
    // and a leftover shows up as a difference.
    for (const char* name : {"a", "cli", "z"}) {
      const Json content = sw.get(sourcePath(name));
      if (!content.is_null()) sources.update(Json::parse(source(name, content).text));
    }
    const Json result = sw.get("bridging/config");
    ASSERT_EQ(Json::diff(Switch(sources).get("bridging/config"), result), Json::array()) << "seed " << seed;
  }
}

}  // namespace
}  // namespace Testing
