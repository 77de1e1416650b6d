#include <gmock/gmock.h>

#include "bridging/Bridging.h"
#include "support/Random.h"

namespace Testing {
namespace {

constexpr unsigned seedCount = 12;
constexpr int vlanCount = 5;
constexpr int portCount = 5;
constexpr int stepCount = 150;

// Random changes to so few VLANs and ports that they keep meeting.
class Changes : public Random {
 public:
  using Kind = PatchText (Changes::*)();
  using Random::Random;

  PatchText next(const std::vector<Kind>& kinds) { return (this->*kinds[below(kinds.size())])(); }

  PatchText ofVlan() {
    return vlan(vlanId(), oneOf({nullptr,
                                 nullptr,
                                 Json::object(),
                                 {{"adminState", oneOf({"active", "active", "suspended"})}},
                                 {{"configuredName", group()}},
                                 {{"trunkGroup", {{group(), mark()}}}}}));
  }

  PatchText ofPort() {
    return port(
        portName(),
        oneOf({nullptr,
               {{"enabled", below(3) != 0}},
               {{"switchportMode", below(5)}},
               {{"switchportMode", "trunk"}},
               {{oneOf({"accessVlan", "trunkNativeVlan", "tapNativeVlan"}), vlanId()}},
               {{"accessVlan", vlanId()}},
               {{oneOf({"trunkAllowedVlans", "tapAllowedVlans", "toolAllowedVlans", "asymVlans"}), list()}},
               {{oneOf({"toolIdentityTagging", "floodingEnabled", "macLearningEnabled"}), flag()}},
               {{oneOf({"ingressVlanXlate", "egressVlanXlate"}),
                 {{"1:1", oneOf({nullptr, {{"vlanId", vlanId()}}})}}}},
               {{"trunkGroup", {{group(), mark()}}}}}));
  }

  PatchText ofPrivateVlan() {
    const Json plain = {{"vlanType", 0}, {"primaryVlan", 0}};
    const Json secondary = {{"vlanType", 1 + below(2)}, {"primaryVlan", oneOf({0, 1, 1, 2, vlanId()})}};
    // A normal VLAN that names a primary keeps its own secondaries out of force.
    const Json naming = {{"vlanType", 0}, {"primaryVlan", oneOf({1, 2, vlanId()})}};
    const Json mapping = oneOf({{{oneOf({"defaultPrivateVlanMapping", "trunkPrivateVlanMapping"}), flag()}},
                                {{"privateVlanMapping", {{vlanKey(), mark()}}}}});
    const Json svi = oneOf({{{"defaultSviMapping", flag()}}, {{"secondaryVlan", {{vlanKey(), mark()}}}}});
    return pick<PatchText>({
        vlan(2 + below(vlanCount - 1),
             Json{{"vlanTypeAndPrimaryVlan", oneOf({plain, naming, secondary, secondary})}}),
        vlan(1, Json{{"vlanTypeAndPrimaryVlan", oneOf({plain, plain, naming, secondary})}}),
        port(portName(), mapping),
        cli(Json{{"sviMapping", {{oneOf({"1", "2"}), svi}}}}),
    });
  }

  PatchText ofDynamicVlan() {
    const Json listing = {{"intfList", {{portName(3), mark()}}}};
    return pick<PatchText>(
        {dynamicSource(sourceName(),
                       oneOf({nullptr, {{"vlans", list()}}, {{"trunkGroup", {{group(), mark()}}}}})),
         client(sourceName(), oneOf({nullptr,
                                     {{"vlans", {{portName(), oneOf({nullptr, list()})}}}},
                                     {{"trunkGroup", {{group(), oneOf({nullptr, listing})}}}}}))});
  }

  PatchText ofOtherSource() {
    const Json entry = oneOf({nullptr, {{"configuredName", group()}}, Json::object()});
    Json source =
        oneOf({{{oneOf({"vlanConfigPriority", "switchIntfConfigPriority"}), oneOf({0, 200})}},
               {{"vlanConfig", {{vlanKey(), entry}}}},
               {{"switchIntfConfig", {{portName(3), oneOf({nullptr, {{"switchportMode", below(2)}}})}}}}});
    source["@type"] = "Bridging::Input::Config";
    return at("bridging/input/config/other", below(12) == 0 ? Json() : source);
  }

  // What these lead to depends on the order in which they happen.
  PatchText ofAnythingElse() {
    const Json intf = oneOf({nullptr, {{"enabledStateLocal", 1 + below(2)}}});
    const Json status = oneOf({nullptr, {{"forwardingModel", oneOf({"bridged", "routed"})}}});
    const Json fdb = oneOf({nullptr, {{"configuredHost", {{"02:00:00:00:00:01", {{"intf", portName()}}}}}}});
    return pick<PatchText>({
        routable(portName()),
        port(portName(), R"({"enabled": false})"),
        at("interface/config/eth/intf", Json{{"intfConfig", {{portName(), intf}}}}),
        at("interface/status/eth/intf", Json{{"intfStatus", {{portName(), status}}}}),
        vlanIntf(oneOf({"Vlan" + vlanKey(), "Vlan0", "Vlan4095", "Ethernet1"}), intf),
        dynamicSource(sourceName(), Json{{"configPriority", below(3)}}),
        cli(Json{{"internalVlanRange", {{"low", vlanId()}, {"high", vlanId() + 2}}},
                 {"internalVlanAllocationPolicy", below(2)}}),
        cli(Json{{"sviMapping", {{oneOf({"1", "2"}), nullptr}}}}),
        vlan(vlanId(), Json{{"vlanTypeAndPrimaryVlan", {{"vlanType", 0}, {"primaryVlan", vlanId()}}}}),
        cli(Json{{"fdbConfig", {{vlanKey(), fdb}}}}),
        cli(Json{{"vlanConfigPriority", oneOf({0, 100, 100})}}),
        at("redundancy/status", Json{{"protocol", "stateful"}, {"mode", oneOf({"standby", "active"})}}),
    });
  }

  PatchText ofOutput() {
    const Json pair = {{"switchportModeAndNativeVlan", {{"mode", below(6)}, {"nativeVlan", vlanId()}}},
                       {"asymVlanEnabled", flag()}};
    const Json stray = {{"intf", {{oneOf({portName(), "Ethernet9"}), {{"tagged", true}}}}}};
    return at("bridging/config", oneOf({{{"vlanConfig", {{vlanKey(), oneOf({nullptr, stray})}}}},
                                        {{"switchIntfConfig", {{portName(), oneOf({nullptr, pair})}}}}}));
  }

 private:
  Json mark() { return oneOf({true, true, false, nullptr}); }
  int vlanId() { return 1 + below(vlanCount); }
  std::string vlanKey() { return std::to_string(vlanId()); }
  std::string list() { return oneOf({"", vlanKey(), vlanKey() + "," + vlanKey(), "1-" + vlanKey()}); }
  std::string group() { return oneOf({"g", "h"}); }
  std::string sourceName() { return oneOf({"a", "mvrp", "z"}); }
  std::string portName(int count = portCount) { return "Ethernet" + std::to_string(1 + below(count)); }
};

// The agent is caught at any point of its work: by the next change, and now and then by a kill.
void letItRun(Switch& sw, Changes& changes, bool withKills) {
  const int chance = changes.below(30);
  if (withKills && chance == 0) sw.restart("{}", /*settle=*/false);
  if (chance > 10) sw.turn();
  if (chance > 20) sw.settle();
}

Json comparable(const Switch& sw, bool withKills) {
  Json config = output(sw);
  // A start leaves the FIDs that it finds, also that of a VLAN which had just ceased to be a secondary.
  if (withKills) config.erase("vidToFidMap");
  return config;
}

void expectSameAsAFreshStart(const std::vector<Changes::Kind>& kinds) {
  for (const unsigned seed : seeds(seedCount)) {
    if (testing::Test::HasFailure()) return;
    Changes changes(seed);
    Json input = Json::parse(all({routable("Ethernet1"), vlanIntf("Vlan1"), vlanIntf("Vlan3")}).text);
    const bool withKills = seed % 2 == 0;
    Json result;
    {
      Switch sw(input);
      for (int step = 0; step < stepCount; ++step) {
        const PatchText change = changes.next(kinds);
        input.merge_patch(Json::parse(change.text));
        sw.write(change);
        letItRun(sw, changes, withKills);
      }
      sw.settle();
      result = comparable(sw, withKills);
    }
    Switch fresh(input);
    EXPECT_EQ(Json::diff(comparable(fresh, withKills), result), Json::array()) << input;
    EXPECT_THAT(writtenByRestart(fresh), testing::IsEmpty()) << input;
  }
}

TEST(History, OfStaticVlansAndPortsEndsAsAFreshStart) {
  expectSameAsAFreshStart({&Changes::ofVlan, &Changes::ofPort, &Changes::ofPort});
}

TEST(History, WithPrivateAndDynamicVlansAndTwoSourcesEndsAsAFreshStart) {
  expectSameAsAFreshStart({&Changes::ofVlan, &Changes::ofPort, &Changes::ofPort, &Changes::ofPrivateVlan,
                           &Changes::ofPrivateVlan, &Changes::ofDynamicVlan, &Changes::ofOtherSource});
}

void expectEachInternalVlanHasOnePort(const Switch& sw) {
  const Json config = output(sw);
  for (const auto& [name, entry] : config["switchIntfConfig"].items()) {
    const Json& pair = entry["switchportModeAndNativeVlan"];
    if (pair["mode"] != "routed" || pair["nativeVlan"] == 0) continue;
    EXPECT_EQ(output(sw, "vlanConfig", pair["nativeVlan"].dump(), "internal"), true);
    EXPECT_EQ(members(sw, pair["nativeVlan"]), "Cpu:tagged " + name);
  }
}

TEST(History, OfAllInputsIsSurvived) {
  const std::vector<Changes::Kind> kinds = {
      &Changes::ofVlan,        &Changes::ofPort,         &Changes::ofPrivateVlan,  &Changes::ofDynamicVlan,
      &Changes::ofOtherSource, &Changes::ofAnythingElse, &Changes::ofAnythingElse, &Changes::ofAnythingElse};
  for (const unsigned seed : seeds(seedCount)) {
    if (testing::Test::HasFailure()) return;
    Changes changes(seed);
    Switch sw(cli(R"({"internalVlanRange": {"low": 3, "high": 7}})"));
    const bool meddling = seed % 2 == 0;
    for (int step = 0; step < 2 * stepCount; ++step) {
      sw.write(meddling && changes.below(10) == 0 ? changes.ofOutput() : changes.next(kinds));
      letItRun(sw, changes, /*withKills=*/true);
      if (changes.below(50) == 0) sw.advance(10);
    }
    sw.patch(R"({"redundancy/status": {"mode": "active"}})");
    if (meddling) sw.restart();
    expectEachInternalVlanHasOnePort(sw);
  }
}

}  // namespace
}  // namespace Testing
