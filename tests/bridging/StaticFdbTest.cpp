/*
 * Checks which static host or group entries for VLAN 10 reach the output when several sources
 * write the same address. The fixture's switch starts with the VLAN and three sources; run applies
 * patches to it one after another and compares the rendered output after each. Steps therefore
 * build on what earlier ones left in the sources and in the output.
 */
#include <gmock/gmock.h>

#include "support/Switch.h"

namespace Testing {
namespace {

// The lowest bit of the first octet tells the two apart: it is clear in 02 and set in 01.
constexpr const char* unicast = "02:00:00:00:00:01";
constexpr const char* multicast = "01:00:5e:00:00:01";

std::string sourcePath(const std::string& name) { return "bridging/input/config/" + name; }

// A null port becomes a null for the address itself, which withdraws the host; wrapping it in
// "intf" would leave the entry in place.
Json host(const char* address, const Json& port) {
  return {{"configuredHost", {{address, port.is_null() ? port : Json{{"intf", port}}}}}};
}

// Null members withdraw the whole group, whereas a null or false for one port inside members takes
// out that port alone.
Json group(const char* address, const Json& members) {
  return {{"ethGroup", {{address, members.is_null() ? members : Json{{"intf", members}}}}}};
}

// What one source writes to its entries for VLAN 10.
PatchText from(const char* name, const Json& entries) {
  return at(sourcePath(name), Json{{"fdbConfig", {{"10", entries}}}});
}

struct Step {
  PatchText patch;
  const char* output;
};

// Beside "cli" with priority 100 there are "low" with 0 and "peer" with 100.
class StaticFdbTest : public testing::Test {
 protected:
  // As "address=port" for a host and "address=[port...]" for a group.
  std::string output() const {
    // "none" means that the output has no entry for the VLAN, while an empty text means an entry
    // without addresses. The steps rely on the difference.
    const Json fdb = sw.get("bridging/config", "fdbConfig", 10);
    if (fdb.is_null()) return "none";
    const auto kind = [](const std::string& address) {
      // The leading space separates the entries; the first one is cut off at the end, but only
      // from a text that is not empty, as substr(1) would throw on an empty one.
      return address == unicast ? " unicast=" : " multicast=";
    };
    std::string text;
    for (const auto& [address, entry] : fdb["configuredHost"].items()) {
      text += kind(address) + entry["intf"].get<std::string>();
    }
    for (const auto& [address, entry] : fdb["ethGroup"].items()) {
      text.append(kind(address)).append("[");
      // The value is not looked at, so a port that stayed in the output with false would show up
      // here and fail the step.
      for (const auto& [port, isMember] : entry["intf"].items()) text += port;
      text += ']';
    }
    return text.empty() ? text : text.substr(1);
  }

  void run(std::initializer_list<Step> steps) {
    for (const Step& step : steps) {
      sw.patch(step.patch);
      EXPECT_EQ(output(), step.output) << step.patch.text;
    }
  }

  Switch sw{R"({"bridging/input/config/cli": {"vlanConfig": {"10": {}}},
                "bridging/input/config/low": {"@type": "Bridging::Input::Config"},
                "bridging/input/config/peer": {"@type": "Bridging::Input::Config", "fdbConfigPriority": 100}})"};
};

TEST_F(StaticFdbTest, AHostComesFromTheLastSourceWithTheHighestPriority) {
  // "cli" and "peer" tie at 100. The later write of Ethernet4 by "cli" does not win, so the time
  // of writing does not break the tie; it shows only once "peer" withdraws.
  run({
      {from("low", host(unicast, "Ethernet1")), "unicast=Ethernet1"},
      {from("cli", host(unicast, "Ethernet2")), "unicast=Ethernet2"},
      {from("peer", host(unicast, "Ethernet3")), "unicast=Ethernet3"},
      {from("cli", host(unicast, "Ethernet4")), "unicast=Ethernet3"},
      {from("peer", host(unicast, "Ethernet5")), "unicast=Ethernet5"},
      {from("peer", host(unicast, nullptr)), "unicast=Ethernet4"},
      {from("low", host(unicast, nullptr)), "unicast=Ethernet4"},
      {from("cli", host(unicast, nullptr)), ""},
      {from("cli", nullptr), ""},
      {from("low", nullptr), ""},
      {from("peer", nullptr), "none"},
  });
}

TEST_F(StaticFdbTest, AGroupHasTheMembersOfItsWinnerAlone) {
  // Members are not merged across sources. Even an empty group of "cli" wins, which is why the
  // output shows [] while "low" still has members.
  run({
      {from("low", group(multicast, {{"Ethernet1", true}, {"Ethernet2", false}})), "multicast=[Ethernet1]"},
      {from("cli", group(multicast, {{"Ethernet3", true}, {"Ethernet4", true}})),
       "multicast=[Ethernet3Ethernet4]"},
      {from("low", group(multicast, {{"Ethernet2", true}, {"Ethernet3", false}})),
       "multicast=[Ethernet3Ethernet4]"},
      {from("cli", group(multicast, {{"Ethernet3", false}})), "multicast=[Ethernet4]"},
      {from("cli", group(multicast, {{"Ethernet4", nullptr}})), "multicast=[]"},
      {from("low", group(multicast, nullptr)), "multicast=[]"},
      {from("cli", group(multicast, nullptr)), ""},
      {from("cli", group(multicast, {{"Ethernet5", true}})), "multicast=[Ethernet5]"},
  });
}

TEST_F(StaticFdbTest, TheWinnerDecidesBetweenHostAndGroup) {
  // A group entry for a unicast address never counts, so the one from "cli" does not displace the
  // host of "low". For the multicast address hosts and groups compete by priority alike. The text
  // lists hosts before groups, which changes the order of the addresses.
  run({
      {from("low", group(unicast, {{"Ethernet1", true}})), ""},
      {from("low", host(unicast, "Ethernet9")), "unicast=Ethernet9"},
      {from("cli", group(unicast, {{"Ethernet1", true}})), "unicast=Ethernet9"},
      {from("cli", group(unicast, nullptr)), "unicast=Ethernet9"},
      {from("cli", host(multicast, "Ethernet2")), "multicast=Ethernet2 unicast=Ethernet9"},
      {from("low", group(multicast, {{"Ethernet1", true}})), "multicast=Ethernet2 unicast=Ethernet9"},
      {from("peer", group(multicast, {{"Ethernet3", true}})), "unicast=Ethernet9 multicast=[Ethernet3]"},
      {from("peer", group(multicast, nullptr)), "multicast=Ethernet2 unicast=Ethernet9"},
      {from("cli", host(multicast, nullptr)), "unicast=Ethernet9 multicast=[Ethernet1]"},
  });
}

TEST_F(StaticFdbTest, WhatASourceDoesNotWithdrawStays) {
  // Raising the priority of "low" moves nothing by itself; the address is decided again when "low"
  // next writes it. Likewise, dropping a VLAN entry or a source leaves its addresses in the
  // output.
  run({
      {from("low", host(unicast, "Ethernet1")), "unicast=Ethernet1"},
      {from("peer", host(unicast, "Ethernet2")), "unicast=Ethernet2"},
      {at(sourcePath("low"), R"({"fdbConfigPriority": 200})"), "unicast=Ethernet2"},
      {from("low", host(unicast, "Ethernet3")), "unicast=Ethernet3"},
      {from("low", nullptr), "unicast=Ethernet3"},
      {from("peer", group(multicast, {{"Ethernet4", true}})), "unicast=Ethernet3 multicast=[Ethernet4]"},
      {at(sourcePath("peer"), "null"), "unicast=Ethernet3 multicast=[Ethernet4]"},
      // A source's first input for the VLAN has every address decided again.
      {from("cli", Json::object()), ""},
  });
}

TEST_F(StaticFdbTest, ARestartWritesOnlyWhatChangedMeanwhile) {
  sw.patch(from("cli", host(unicast, "Ethernet1")));
  sw.patch(from("cli", group(multicast, {{"Ethernet2", true}, {"Ethernet3", true}})));
  sw.patch(from("low", group(multicast, {{"Ethernet4", true}})));
  sw.restart();
  EXPECT_THAT(sw.takeLogText(), testing::Not(testing::HasSubstr("fdbConfig")));

  // update replaces whole top-level keys, which is harmless here because the host and the group
  // use different ones.
  Json changes = host(unicast, nullptr);
  changes.update(group(multicast, {{"Ethernet2", nullptr}}));
  sw.restart(from("cli", changes));
  EXPECT_EQ(output(), "multicast=[Ethernet3]");
}

TEST_F(StaticFdbTest, TheOutputHasEntriesOnlyForAVlanWithItsOwnDatabase) {
  // Mapping VLAN 10 to FID 20 takes its own database away. The sources keep their entries
  // meanwhile, even one written while the VLAN is missing, and these come back with the VLAN.
  run({
      {from("cli", group(multicast, {{"Ethernet1", true}})), "multicast=[Ethernet1]"},
      {cli(R"({"vidToFidMap": {"10": 20}})"), "none"},
      {cli(R"({"vidToFidMap": {"10": null}})"), "multicast=[Ethernet1]"},
      {cli(R"({"vlanConfig": {"10": null}})"), "none"},
      {from("cli", host(unicast, "Ethernet2")), "none"},
      {cli(R"({"vlanConfig": {"10": {}}})"), "unicast=Ethernet2 multicast=[Ethernet1]"},
  });
}

}  // namespace
}  // namespace Testing
