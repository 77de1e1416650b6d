/*
 * Checks how the operational status of a VLAN interface is derived and how its changes are
 * counted. The helpers build patches for the inputs: static and dynamic configuration, the link
 * from the status to one of them, the VLAN's ports and type, and the global autoState. The first
 * test walks Vlan10 through these and compares the status with the one before each step. The
 * second holds the work back in standby and checks that it starts at takeover.
 */
#include <gtest/gtest.h>

#include "support/Switch.h"

namespace Testing {
namespace {

constexpr const char* statusPath = "interface/status/eth/vlan";

PatchText config(const PatchText& part) {
  return at("interface/config/eth/vlan", R"({"intfConfig": {"Vlan10": )" + part.text + "}}");
}
PatchText dynamicConfig(const PatchText& part) {
  return at("interface/input/dynvlanintf/mlag",
            R"({"@type": "Interface::VlanIntfConfigDir", "intfConfig": {"Vlan10": )" + part.text + "}}");
}
// The status entry refers to its configuration by path, collection and name, and this link decides
// whether the static or the dynamic entry counts.
PatchText linkTo(const std::string& path, const std::string& name = "Vlan10") {
  const Json link = {{"@ref", {path, "intfConfig", name}}};
  return at(statusPath, Json{{"intfStatus", {{name, {{"intfConfig", link}}}}}});
}
PatchText vlanStatus(const PatchText& part) {
  return at("bridging/vlan/status", R"({"vlanStatus": {"10": )" + part.text + "}}");
}
PatchText globalAutoState(bool on) {
  return at("interface/config/eth/allVlanIntfAutoState", Json{{"autoState", on}});
}
// VLAN 5 is always there too, so that it can serve as the primary.
PatchText vlanType(const std::string& type, int primary) {
  const Json vlan = {{"vlanTypeAndPrimaryVlan", {{"vlanType", type}, {"primaryVlan", primary}}}};
  return cli(Json{{"vlanConfig", {{"5", Json::object()}, {"10", vlan}}}});
}

TEST(VlanOperStatus, FollowsEveryInputAndCountsTheChanges) {
  // Each step builds on those before it. The Cpu port alone does not bring the interface up, but
  // Ethernet1 does. With autoState off, globally or for the interface, no port is needed, yet a
  // secondary VLAN or a shutdown still gives down. The dynamic configuration changes nothing until
  // the link points to it.
  const std::pair<PatchText, std::string> steps[] = {
      {config("{}"), "unknown"},
      {linkTo("interface/config/eth/vlan"), "lowerLayerDown"},
      {vlanStatus(R"({"vlanPortStatus": {"Cpu": true}})"), "lowerLayerDown"},
      {vlanStatus(R"({"vlanPortStatus": {"Ethernet1": true}})"), "up"},
      {vlanStatus(R"({"vlanPortStatus": {"Ethernet1": null}})"), "lowerLayerDown"},
      {vlanStatus(R"({"vlanPortStatus": {"Cpu": null, "Ethernet2": true}})"), "up"},
      {vlanStatus("null"), "lowerLayerDown"},
      {globalAutoState(false), "up"},
      {globalAutoState(true), "lowerLayerDown"},
      {config(R"({"autoState": false})"), "up"},
      {vlanType("isolated", 5), "down"},
      {vlanType("normal", 0), "up"},
      {config(R"({"enabledStateLocal": "shutdown"})"), "down"},
      {dynamicConfig("{}"), "down"},
      {config("null"), "down"},
      {linkTo("interface/input/dynvlanintf/mlag"), "lowerLayerDown"},
      {dynamicConfig(R"({"autoState": false})"), "up"},
  };
  Switch sw(at(statusPath, R"({"intfStatus": {"Vlan10": {}}})"));
  Json before = sw.get(statusPath, "intfStatus", "Vlan10");
  for (const auto& [patch, expected] : steps) {
    SCOPED_TRACE(patch.text);
    sw.patch(patch);
    Json after = sw.get(statusPath, "intfStatus", "Vlan10");
    EXPECT_EQ(after["operStatus"], expected);
    const bool changed = after["operStatus"] != before["operStatus"];
    // changed adds 1 or 0, so a step that leaves the status alone, such as the Cpu port, must move
    // neither count nor time.
    EXPECT_EQ(after["operStatusChange"]["count"], before["operStatusChange"]["count"].get<int>() + changed);
    EXPECT_EQ(after["operStatusChange"]["time"] > before["operStatusChange"]["time"], changed);
    before = after;
  }
  // Working out the same status again after a restart is no change, so count and time must
  // survive.
  sw.restart();
  EXPECT_EQ(sw.get(statusPath, "intfStatus", "Vlan10", "operStatusChange"), before["operStatusChange"]);
}

TEST(VlanOperStatus, StartsAtTakeoverAndSkipsWhatNamesNoVlan) {
  Switch sw(at("redundancy/status", R"({"protocol": "stateful", "mode": "standby"})"));
  for (const char* name : {"Vlan0", "Vlan10", "Vlan4095", "Ethernet1"}) {
    // With autoState off an interface needs no port and would be up as soon as it is evaluated. A
    // status of "unknown" therefore shows that it was not evaluated.
    sw.patch(at("interface/config/eth/vlan", Json{{"intfConfig", {{name, {{"autoState", false}}}}}}));
    sw.patch(linkTo("interface/config/eth/vlan", name));
  }
  EXPECT_EQ(sw.get(statusPath, "intfStatus", "Vlan10", "operStatus"), "unknown");

  sw.patch(at("redundancy/status", R"({"mode": "active"})"));
  const Json statuses = sw.get(statusPath, "intfStatus");
  for (const auto& [name, status] : statuses.items()) {
    // Vlan0 and Vlan4095 lie outside the usable IDs 1 to 4094, and Ethernet1 names no VLAN.
    EXPECT_EQ(status["operStatus"], name == "Vlan10" ? "up" : "unknown") << name;
  }
}

}  // namespace
}  // namespace Testing
