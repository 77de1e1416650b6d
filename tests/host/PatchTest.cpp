/*
 * Checks the JSON line protocol inside the test process, with a RequestHandler working on the
 * runtime of a Switch. A patch maps paths to attributes; it merges into what exists, removes what
 * is null and is applied whole or refused whole. The helpers build patches as text, because the
 * order of the entries matters to several tests. Results are read back with get, or with snapshot
 * where nothing at all may have changed.
 */
#include <gmock/gmock.h>

#include <functional>

#include "host/RequestHandler.h"
#include "model/BridgingInput.h"
#include "support/Switch.h"

namespace Testing {
namespace {

using Bridging::Input::CliConfig;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr const char* configs = "interface/config/eth/intf";
constexpr const char* statuses = "interface/status/eth/intf";

Json answerTo(Switch& sw, const PatchText& line) {
  return Json::parse(Host::RequestHandler(sw.runtime()).answer(line.text));
}

// A reference is spelled as path, attribute and key, as in {"@ref": ["interface/config/eth/intf",
// "intfConfig", "Ethernet1"]}.
Json referenceTo(const std::string& intf) { return {{"@ref", {configs, "intfConfig", intf}}}; }

PatchText statusReferringTo(const Json& reference) {
  return at(statuses, Json{{"intfStatus", {{"Ethernet1", {{"intfConfig", reference}}}}}});
}

// Cuts the last brace of the first object and the opening brace of the second: {"a":1} and {"b":2}
// become {"a":1,"b":2}. Working on text keeps the written order, which a sorted Json would lose.
// Neither object may be empty, or a stray comma results.
PatchText joined(const PatchText& first, const PatchText& second) {
  return first.text.substr(0, first.text.rfind('}')) + ',' + second.text.substr(1);
}

TEST(Patch, NamesTheLineThePlaceAndTheFault) {
  Switch sw;
  Host::RequestHandler requests(sw.runtime());
  EXPECT_EQ(requests.answer("{}"), "{}");
  EXPECT_FALSE(requests.hasRefused());
  EXPECT_EQ(
      requests.answer(R"({"bridging/config": {"vlanConfig": {"5000": {}}}})"),
      R"({"@error": "line 2: bridging/config vlanConfig 5000: VlanId::value < 1 or > 4094 not allowed"})");
  EXPECT_TRUE(requests.hasRefused());
}

TEST(Patch, IsRefusedWhole) {
  // The two large numbers fail differently: 4294967296 is a whole number, one past what 32 bits
  // hold, while 18446744073709551615 is past a signed 64-bit number too. In the joined case
  // Ethernet1 exists beforehand, but the same patch removes it before referring to it.
  const std::pair<PatchText, const char*> cases[] = {
      {R"({"no/such": {}})", "no/such: unknown path"},
      {R"({"bridging/other": null})", "unknown path"},
      {R"({"bridging/other": {"@type": "Vek::Dir"}})", "unknown path"},
      {R"({"bridging/config/x": {"@type": "Vek::Dir"}})", "unknown path"},
      {R"({"bridging/input/config/": {"@type": "Vek::Dir"}})", "unknown path"},
      {R"({"bridging/input/config/a/b": {"@type": "Vek::Dir"}})", "unknown path"},
      {R"({"bridging/input/config/a": {}})", "needs its @type"},
      {R"({"bridging/input/config/a": {"@type": "Nothing"}})", "unknown type Nothing"},
      {R"({"bridging/input/config/a": {"@type": "Orvo::Agent"}})", "cannot hold"},
      {R"({"bridging/input/config/a": {"@type": "Bridging::VlanConfig"}})", "cannot hold"},
      {R"({"bridging/config": null})", "is mounted"},
      {R"({"bridging/input": null})", "is mounted"},
      {R"({"bridging/input/config/eth": {"@type": "Bridging::Input::CliConfig"}})", "is mounted"},
      {R"({"bridging/config": 1})", "expected an object"},
      {R"({"bridging/config": {"vlanConfig": {"7": {"internal": true}}}})", "internal is false"},
      {cli(R"({"colour": 1})"), "colour: unknown attribute"},
      {cli(R"({"hostAgingTime": null})"), "cannot be null"},
      {cli(R"({"hostAgingTime": [1]})"), "cannot be an array"},
      {cli(R"({"hostAgingTime": 1e999})"), "number overflow"},
      {cli(R"({"fdbConfigPriority": 4294967296})"), "not allowed"},
      {cli(R"({"fdbConfigPriority": 18446744073709551615})"), "expected a whole number"},
      {cli(R"({"forwardingMode": 9})"), "has no value 9"},
      {cli(R"({"internalVlanRange": {"middle": 5}})"), "middle: no such field"},
      {cli(R"({"vlanConfig": {"010": {}}})"), "expected a whole number"},
      {cli(R"({"vlanConfig": {"10": {}, "10": null}})"), "given twice"},
      {cli(R"({"switchIntfConfig": {"a\u0000b": {}}})"), "a\\x00b: not an interface name"},
      {statusReferringTo(referenceTo("Ethernet9")), "names no entity"},
      {statusReferringTo({{"@ref", "bridging/config"}}), "not a Interface::IntfConfig"},
      {statusReferringTo("Ethernet1"), "expected an @ref"},
      {joined(at(configs, R"({"intfConfig": null})"), statusReferringTo(referenceTo("Ethernet1"))),
       "names no entity"},
      {R"({"bridging/switchIntfConfig": {"switchIntfConfig": {"Ethernet2":
          {"@ref": ["bridging/input/config/cli", "switchIntfConfig", "Ethernet1"]}}}})",
       "key must be"},
      {R"({"@settle": true})", "must be alone"},
  };
  // Gives the cases something to collide with. VLAN 7 exists with internal false, so the case that
  // says true contradicts an entry instead of making one, and Ethernet1 exists, so the reference
  // filed under Ethernet2 fails for its key alone.
  Switch sw(cli(R"({"switchIntfConfig": {"Ethernet1": {}}, "vlanConfig": {"7": {}}})"));
  sw.patch(at(configs, R"({"intfConfig": {"Ethernet1": {}}})"));
  sw.patch(R"({"bridging/config": {"vlanConfig": {"7": {"internal": false}}}})");
  const std::string before = sw.snapshot();
  for (const auto& [bad, reason] : cases) {
    // A valid change stands before every bad part. Had any of the patch been applied before the
    // refusal, inProgress would show in the snapshot.
    const Json answer = answerTo(sw, joined(R"({"wup/hardware/status": {"inProgress": true}})", bad));
    EXPECT_THAT(answer.value("@error", ""), HasSubstr(reason)) << bad.text;
    // All cases share one switch and one earlier snapshot, so after a first difference the later
    // comparisons would mean nothing.
    ASSERT_EQ(sw.snapshot(), before) << bad.text;
  }
}

TEST(Request, ThatIsMalformedGetsOneShortLineOfJson) {
  // Makes 10000 bytes of two-byte characters. One case below puts an "x" before them and another
  // does not, so they start at odd and at even offsets, and a message shortened in the middle of a
  // character would not parse as JSON.
  std::string accents;
  for (int i = 0; i < 5000; ++i) accents += "é";
  // The length given with the zero byte matters: without it the string would end after "{}" and be
  // a valid request. The 100000 brackets test very deep nesting.
  const std::string cases[] = {
      "",
      "[]",
      "{} {}",
      "{} // comment",
      std::string("{}\0{", 4),
      "{\"\xff\": 1}",
      R"({"\ud800": 1})",
      "{\"x" + accents + "\": {}}",
      "{\"" + accents,
      std::string(100000, '['),
      R"({"@get": 1})",
      R"({"@get": []})",
      R"({"@settle": false})",
      R"({"@advance": -1})",
      R"({"@advance": 1e300})",
      R"({"@advance": "1"})",
      R"({"@set": 1})",
  };
  Switch sw;
  for (const std::string& line : cases) {
    const Json answer = answerTo(sw, line);
    EXPECT_THAT(answer.value("@error", ""), testing::StartsWith("line 1: ")) << line.substr(0, 40);
    EXPECT_LT(answer.dump().size(), 500);
  }
}

TEST(Patch, MergesIntoWhatIsThere) {
  Switch sw(
      cli(R"({"vlanConfig": {"10": {"configuredName": "a"}, "20": {}}, "vidToFidMap": {"1": 2, "3": 4}})"));
  // One patch with every kind of merge: low changes and high keeps its 4094, null empties the map,
  // VLAN 10 keeps its name beside the new adminState, VLAN 20 goes, and null for VLAN 30, which
  // never existed, is no error. The @type is accepted because it matches what is there.
  sw.patch(
      cli(R"({"@type": "Bridging::Input::CliConfig", "internalVlanRange": {"low": 2000}, "vidToFidMap": null,
                   "vlanConfig": {"10": {"adminState": 1}, "20": null, "30": null}})"));
  EXPECT_EQ(sw.get(cliPath, "internalVlanRange"), Json({{"low", 2000}, {"high", 4094}}));
  EXPECT_EQ(sw.get(cliPath, "vidToFidMap"), Json::object());
  EXPECT_EQ(sw.get(cliPath, "vlanConfig"),
            Json::parse(R"({"10": {"configuredName": "a", "adminState": "suspended",
      "vlanTypeAndPrimaryVlan": {"vlanType": "normal", "primaryVlan": 0}, "trunkGroup": {}}})"));
}

TEST(Patch, MakesReplacesAndRemovesEntriesOfDirectories) {
  const std::string slice = "interface/config/eth/phy/slice/1";
  Switch sw;
  // The directory is made before its entry in the same patch. In the entry, @type may follow the
  // attributes.
  sw.patch(joined(at(slice, R"({"@type": "Vek::Dir"})"),
                  at(slice + "/a", R"({"done": true, "@type": "Wup::ClientStatus"})")));
  EXPECT_EQ(sw.get(slice), Json({{"a", {{"done", true}}}}));

  // Another @type at the same path replaces the entry, so done is gone and the new entry has its
  // own default.
  sw.patch(at(slice + "/a", R"({"@type": "Interface::AllVlanIntfAutoState"})"));
  EXPECT_EQ(sw.get(slice, "a"), Json({{"autoState", true}}));

  // Parts take effect in written order: an entry cannot be named after its directory is removed,
  // while the reverse order below is accepted.
  EXPECT_THROW(sw.patch(joined(at(slice, "null"), at(slice + "/a", "{}"))), std::runtime_error);
  sw.patch(joined(at(slice + "/a", "{}"), at(slice, "null")));
  EXPECT_EQ(sw.get(slice), nullptr);
}

TEST(Patch, RefersToWhatItMakesEarlierOrLater) {
  Switch sw;
  const auto target = [&] { return sw.get(statuses, "intfStatus", "Ethernet1", "intfConfig"); };
  sw.patch(joined(at(configs, R"({"intfConfig": {"Ethernet1": {}}})"),
                  statusReferringTo(referenceTo("Ethernet1"))));
  EXPECT_EQ(target(), referenceTo("Ethernet1"));
  sw.patch(statusReferringTo(nullptr));
  EXPECT_EQ(target(), nullptr);
  // The reference stands before the entry it names, so it can be resolved only once the whole
  // patch is known.
  sw.patch(joined(statusReferringTo(referenceTo("Ethernet2")),
                  at(configs, R"({"intfConfig": {"Ethernet2": {}}})")));
  EXPECT_EQ(target(), referenceTo("Ethernet2"));

  // A successor under the same key is another entity.
  sw.patch(at(configs, R"({"intfConfig": {"Ethernet2": null}})"));
  sw.patch(at(configs, R"({"intfConfig": {"Ethernet2": {}}})"));
  EXPECT_EQ(target(), nullptr);
}

class PortWatcher : public Vek::Machine {
  VEK_INPUT(const CliConfig, source);

  // Calls the handler with the key when an entry of the command-line source's switchIntfConfig is
  // announced, in the middle of the patch that causes it.
  PortWatcher(const Switch& sw, const std::function<void(const Lanx::IntfId&)>& handler) {
    source_.watch(sw.entity<CliConfig>(cliPath)).on(CliConfig::onSwitchIntfConfig, handler);
  }
};

TEST(Patch, AnnouncesEntriesInTheOrderWrittenWithOnlyTheirArguments) {
  Switch sw;
  std::vector<std::string> seen;
  const auto watcher = Vek::make<PortWatcher>(sw, [&](const Lanx::IntfId& intf) {
    const Json port = sw.get(cliPath, "switchIntfConfig", intf);
    seen.push_back(intf.stringValue() + port["switchportMode"].dump() + port["accessVlan"].dump());
  });
  // Ethernet2 is written first and must be announced first. At that moment it has switchportMode,
  // which it is made with, but accessVlan still reads 1, although the text gives it earlier; the 5
  // is there once the write returns.
  sw.write(cli(
      R"({"switchIntfConfig": {"Ethernet2": {"accessVlan": 5, "switchportMode": "trunk"}, "Ethernet1": {}}})"));
  EXPECT_THAT(seen, ElementsAre(R"(Ethernet2"trunk"1)", R"(Ethernet1"access"1)"));
  EXPECT_EQ(sw.get(cliPath, "switchIntfConfig", "Ethernet2", "accessVlan"), 5);
}

TEST(Patch, SurvivesAReactorThatRemovesWhatItGoesOnToName) {
  const std::string other = "interface/config/eth/phy/slice/other";
  Switch sw(joined(at(other, R"({"@type": "Wup::ClientStatus"})"),
                   at(configs, R"({"intfConfig": {"Ethernet1": {}}})")));
  const auto watcher = Vek::make<PortWatcher>(sw, [&](const Lanx::IntfId&) {
    sw.write(joined(at(other, "null"), at(configs, R"({"intfConfig": null})")));
  });
  // The port comes first, so the watcher removes the other two targets before the patch reaches
  // them. Both existed when the patch arrived, so it is not refused: the rest must neither bring
  // the entry back nor leave a reference to the removed interface.
  sw.patch(joined(cli(R"({"switchIntfConfig": {"Ethernet1": {}}})"),
                  joined(at(other, R"({"done": true})"), statusReferringTo(referenceTo("Ethernet1")))));
  EXPECT_EQ(sw.get(other), nullptr);
  EXPECT_EQ(sw.get(statuses, "intfStatus", "Ethernet1", "intfConfig"), nullptr);
}

TEST(Get, GivesAPartOrNull) {
  // Null answers whatever cannot be found: an absent key, a key out of range such as VLAN 5000, an
  // unknown attribute or a step below a plain number. A single string is read as a path alone, so
  // it does not reach an attribute.
  const std::pair<const char*, Json> cases[] = {
      {R"("redundancy/status")", {{"protocol", "simplex"}, {"mode", "active"}}},
      {R"(["bridging/input/config/cli", "vlanConfig", "10", "configuredName"])", "a\"\\\né"},
      {R"(["bridging/input/config/cli", "vlanConfig", "10", "trunkGroup", "x\ty"])", true},
      {R"(["bridging/input/config/cli", "internalVlanRange", "low"])", 1006},
      {R"(["bridging/input/config/cli", "internalVlanRange", "low", "lower"])", nullptr},
      {R"(["bridging/input/config/cli", "vlanConfig", "11"])", nullptr},
      {R"(["bridging/input/config/cli", "vlanConfig", "5000"])", nullptr},
      {R"(["bridging/input/config/cli", "vidToFidMap", "1"])", nullptr},
      {R"(["bridging/input/config/cli", "colour"])", nullptr},
      {R"("bridging/config/vlanConfig")", nullptr},
      {R"("")", nullptr},
  };
  Switch sw(cli(R"({"vlanConfig": {"10": {"configuredName": "a\"\\\né", "trunkGroup": {"x\ty": true}}}})"));
  for (const auto& [address, expected] : cases) {
    EXPECT_EQ(answerTo(sw, at("@get", address)), expected) << address;
  }
}

// The state file depends on it.
TEST(Get, GivesWhatAPatchTakesBack) {
  // Chosen for values and keys that are hard to write back exactly: a fraction, and keys with a
  // slash, a colon or a whole MAC address.
  Switch sw(cli(R"({"hostAgingTime": 0.1, "vlanConfig": {"10": {}}, "sviMapping": {"10": {}},
      "switchIntfConfig": {"Ethernet3/1": {"ingressVlanXlate": {"100:0": {}}}},
      "fdbConfig": {"10": {"configuredHost": {"02:00:00:00:00:01": {}}, "ethGroup": {"01:00:5e:00:00:01": {}}}}})"));
  sw.patch(statusReferringTo(nullptr));
  const std::string before = sw.snapshot();
  sw.write(cli(sw.get(cliPath)));
  for (const auto& [path, mount] : sw.entityManager().mounts()) {
    // Directories are passed over because get gives their entries by name, which is not the form a
    // patch takes.
    if (mount.type != "Vek::Dir") sw.write(at(path, sw.get(path)));
  }
  EXPECT_EQ(sw.snapshot(), before);
  const Json source = sw.get(cliPath);
  sw.restart();
  EXPECT_EQ(sw.get(cliPath), source);
}

}  // namespace
}  // namespace Testing
