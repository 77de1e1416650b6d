/*
 * Checks how a port's switchport configuration travels from the winning source to the staged copy
 * that the rest of the agent reads. Most attributes are copied at once, while those that decide
 * the port's switching wait in a backlog and are applied in steps. The tests use write to leave
 * such work waiting, then let settle finish it or run single steps by hand. They compare the copy
 * with the input as JSON.
 */
#include "deferral/SwitchIntfConfigCodef.h"

#include <gmock/gmock.h>

#include "agent/Agent.h"
#include "bridging/BridgingConfigSm.h"
#include "deferral/SwitchIntfConfigEntrySm.h"
#include "support/Switch.h"
#include "vek/Type.h"
#include "zerith/EntityJson.h"

namespace Testing {
namespace {

using testing::ElementsAre;

const Lanx::IntfId ethernet1("Ethernet1");

// Each differs from its default, and from the others of its type.
const Json deferredAttributes = Json::parse(R"({
  "enabled": false, "switchportMode": "tool", "accessVlan": 2, "trunkNativeVlan": 3, "tapNativeVlan": 4,
  "trunkAllowedVlans": "5", "asymVlans": "6", "tapAllowedVlans": "7", "toolAllowedVlans": "8"})");
const Json immediateAttributes = Json::parse(R"({
  "trunkPrivateVlanMapping": true, "toolIdentityTagging": true, "tapIdentificationVlan": 9, "tapMplsPop": true,
  "tapTruncationSize": 10, "toolTruncationSize": 11, "toolDot1qRemoveVlans": "12", "vlanTpid": 34984,
  "defaultPrivateVlanMapping": false, "blockUnknownUnicast": true, "blockUnknownMulticast": true,
  "macLearningEnabled": false, "floodingEnabled": false, "egressNativeVlanXlate": 13, "ingressNativeVlanXlate": 14,
  "tapGroup": {"a": true}, "toolGroup": {"b": true}, "trunkGroup": {"c": true, "d": false},
  "tapRawIntf": {"Ethernet2": true}, "privateVlanMapping": {"15": true},
  "egressVlanXlate": {"16:0": {"vlanId": 17}}, "ingressVlanXlate": {"18:0": {"vlanId": 19}}})");

Json ports(const Json& attributes) { return {{"switchIntfConfig", {{"Ethernet1", attributes}}}}; }

class SwitchIntfConfigCodefTest : public testing::Test {
 protected:
  Orvo::BridgingConfigSm& core() { return *sw.agent().bridgingConfigSm(); }
  Orvo::SwitchIntfConfigCodef& copier() { return *core().switchIntfConfigCodef(); }

  // Renders the staged entity in the form that input returns, so the two compare directly. The
  // port must have a staged copy, as the result is dereferenced unchecked.
  Json staged() {
    std::string text;
    Zerith::EntityJson(*sw.entityManager().root())
        .appendEntity(text, *core().switchIntfConfigAfterCodef(ethernet1));
    return Json::parse(text);
  }
  Json input(const std::string& source = cliPath) { return sw.get(source, "switchIntfConfig", ethernet1); }

  // The attributes that the port's next step writes.
  std::vector<std::string> step() {
    // Calling the port's state machine directly runs a single step. The diff yields paths such as
    // "/accessVlan", whose slash is cut off, and lists them in key order, not in the order of
    // writing.
    const Json before = staged();
    copier().switchIntfConfigEntrySm(ethernet1)->performPendingOperations();
    std::vector<std::string> written;
    for (const Json& change : Json::diff(before, staged()))
      written.push_back(change["path"].get<std::string>().substr(1));
    return written;
  }

  // The port exists from the start, so staged has a copy to read before the first write.
  Switch sw{cli(ports(Json::object()))};
};

TEST_F(SwitchIntfConfigCodefTest, SwitchportAttributesWaitAndAllOthersFollowAtOnce) {
  // An attribute added to the type but to neither list fails here, so it cannot go untested.
  ASSERT_EQ(deferredAttributes.size() + immediateAttributes.size(),
            Bridging::Input::SwitchIntfConfig::staticType().attributes().size());
  for (const auto& [name, value] : immediateAttributes.items()) {
    sw.write(cli(ports({{name, value}})));
    EXPECT_EQ(staged(), input()) << name;
    EXPECT_EQ(copier().backlogSize(), 0) << name;
  }
  sw.write(cli(ports({{"trunkGroup", {{"c", nullptr}}}, {"egressVlanXlate", {{"16:0", nullptr}}}})));
  EXPECT_EQ(staged(), input());

  for (const auto& [name, value] : deferredAttributes.items()) {
    const Json before = staged();
    sw.write(cli(ports({{name, value}})));
    EXPECT_EQ(staged(), before) << name;
    EXPECT_EQ(copier().backlogSize(), 1) << name;
    sw.settle();
    EXPECT_EQ(staged(), input()) << name;
  }
}

TEST_F(SwitchIntfConfigCodefTest, OperationsApplyOneAStepWithTheModeLast) {
  // Nine attributes take eight steps: seven change one each, and the last writes the mode together
  // with toolAllowedVlans. A ninth step finds nothing to do.
  sw.write(cli(ports(deferredAttributes)));
  for (const char* name : {"enabled", "trunkAllowedVlans", "asymVlans", "accessVlan", "trunkNativeVlan",
                           "tapNativeVlan", "tapAllowedVlans"}) {
    EXPECT_THAT(step(), ElementsAre(name));
  }
  EXPECT_THAT(step(), ElementsAre("switchportMode", "toolAllowedVlans"));
  EXPECT_THAT(step(), ElementsAre());
}

TEST_F(SwitchIntfConfigCodefTest, AChangeThatIsUndoneInTimeCostsNothing) {
  sw.takeLog();
  sw.write(cli(ports({{"enabled", false}, {"accessVlan", 2}})));
  sw.write(cli(ports({{"enabled", true}})));
  EXPECT_EQ(copier().backlogSize(), 1);
  // 1 is what the copy still holds, so nothing is left to apply and the port leaves the backlog
  // without a step.
  sw.write(cli(ports({{"accessVlan", 1}})));
  EXPECT_EQ(copier().backlogSize(), 0);
  sw.settle();
  EXPECT_THAT(sw.takeLog(), ElementsAre());
}

TEST_F(SwitchIntfConfigCodefTest, AnotherSourcesEntryReplacesTheWholeCopy) {
  const std::string other = "bridging/input/config/other";
  sw.patch(at(other, R"({"@type": "Bridging::Input::Config"})"));
  sw.patch(at(other, ports(deferredAttributes)));
  sw.patch(at(other, ports(immediateAttributes)));

  // The access VLAN is still waiting when the other source takes over. It must be dropped from the
  // backlog, and "z" must leave the copy, or the two sources' settings would mix. Both return once
  // the other source is gone.
  sw.write(cli(ports({{"accessVlan", 99}, {"tapGroup", {{"z", true}}}})));
  sw.patch(at(other, R"({"switchIntfConfigPriority": 200})"));
  EXPECT_EQ(staged(), input(other));
  EXPECT_EQ(copier().backlogSize(), 0);

  sw.patch(cli(ports({{"vlanTpid", 1}})));
  EXPECT_EQ(staged(), input(other));
  sw.patch(at(other, "null"));
  EXPECT_EQ(staged(), input());
}

TEST_F(SwitchIntfConfigCodefTest, APortThatLeavesWhileItWaitsIsGone) {
  sw.write(cli(ports({{"switchportMode", "trunk"}})));
  sw.patch(cli(ports(nullptr)));
  // The waiting mode change must go with the port, since there is no copy left to apply it to.
  EXPECT_EQ(copier().backlogSize(), 0);
  EXPECT_FALSE(core().switchIntfConfigAfterCodef(ethernet1));
  EXPECT_EQ(sw.get("bridging/config", "switchIntfConfig"), Json::object());
}

}  // namespace
}  // namespace Testing
