/*
 * Checks what a starting agent does with VLAN devices that are already in the kernel, whether an
 * earlier run or the test itself made them. The tests prepare devices and namespaces with ip
 * commands or a first run of a Switch, then start or restart the agent and compare the kernel with
 * the configuration. A right device has to stay untouched, a wrong one is rebuilt, and a stale one
 * goes. Expected devices read as name, VLAN ID and up or down, so "vlan30 30 down" is a device
 * that exists but is not up.
 */
#include <gmock/gmock.h>

#include "vlanintf/VlanIntfFixture.h"

namespace Testing {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using GuestVlanIntfRestart = VlanIntfFixture;

// The interfaces differ on purpose: an offered address and a large MTU on Vlan20, a shutdown on
// Vlan30, another namespace for Vlan40 and a secondary VLAN for Vlan50. A restart that worked out
// any of these differently would have to change a device and so cause a link event.
TEST_F(GuestVlanIntfRestart, TouchesNoDeviceThatIsRight) {
  Kernel::ip("netns add red");
  Switch sw(join(
      {bridge(),
       cli(R"({"vlanConfig": {"10": {}, "50": {"vlanTypeAndPrimaryVlan": {"vlanType": "isolated", "primaryVlan": 10}}}})"),
       at("interface/input/vlan/mlag",
          R"({"@type": "Interface::Input::VlanIntfAddr", "macAddr": "02:00:00:00:00:03", "vlanIntf": {"Vlan20": true}})"),
       svi(10), svi(20, R"({"mtu": 9216})"), svi(30, R"({"enabledStateLocal": "shutdown"})"), svi(40),
       inNamespace(40, "red"), svi(50)}));
  ASSERT_THAT(vlanDevices(), ElementsAre("vlan10 10 up", "vlan20 20 up", "vlan30 30 down", "vlan50 50 down"));
  // Operational states settle later than the up flag. Waiting for them here keeps their late link
  // events from being counted as the restart's.
  ASSERT_EQ(Kernel::awaitOperState("vlan10", "UP"), "UP");
  ASSERT_EQ(Kernel::awaitOperState("vlan20", "DORMANT"), "DORMANT");
  ASSERT_EQ(Kernel::awaitOperState("vlan40", "UP", "red"), "UP");
  Kernel::awaitDelayedLinkEvents();
  // Both listeners must be open before the restart, one for each namespace that holds devices.
  Kernel::LinkEvents events;
  Kernel::LinkEvents redEvents("red");

  sw.restart();
  EXPECT_THAT(events.take(), IsEmpty());
  EXPECT_THAT(redEvents.take(), IsEmpty());
  // The opening quote makes this match interface names in the log, so the restart may not write an
  // entry for a VLAN interface either.
  EXPECT_THAT(sw.takeLogText(), testing::Not(testing::HasSubstr("\"Vlan")));

  // Silence alone could also mean that the agent lost track of the device in red, so a change must
  // still reach it.
  sw.patch(config(40, R"({"enabledStateLocal": "shutdown"})"));
  EXPECT_THAT(vlanDevices("red"), ElementsAre("vlan40 40 down"));
}

TEST_F(GuestVlanIntfRestart, SweepsStaleDevicesAndRebuildsWrongOnes) {
  Kernel::addBaseDevice("other");
  // Each device is off in its own way: vlan10 has ID 11, vlan20 sits on the wrong base device,
  // vlan30 and vlan70 have no interface, and vlan99999 has a number that is no VLAN ID.
  Kernel::ip(R"(netns add red
      netns add foreign
      link add link fabric name vlan10 type vlan id 11
      link add link other name vlan20 type vlan id 20
      link add link fabric name vlan30 type vlan id 30
      link add link fabric name vlan40 type vlan id 40
      link add link fabric name vlan99999 type vlan id 50
      link add link fabric name vlanx type vlan id 60
      link add link fabric name vlan70 netns red type vlan id 70
      link set other-peer netns foreign)");
  // This is a separate command because it has to run inside foreign, after other-peer has been
  // moved there.
  Kernel::ip("link add link other-peer name vlan80 type vlan id 80", "foreign");

  // Vlan40 has a status but no status-local entry yet, so a fresh start would give it no device.
  Switch sw(join({bridge(), svi(10), svi(20), config(40, "{}"), status(40, "{}")}));
  // vlanx stays although it sits on the fabric device, as no number follows "vlan" in its name.
  // vlan80 below has a fitting name but stays because its base is not the fabric device.
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan10 10 up", "vlan20 20 up", "vlanx 60 down"));
  EXPECT_EQ(Kernel::link("vlan20")["link"], "fabric");
  EXPECT_THAT(vlanDevices("red"), IsEmpty());
  EXPECT_THAT(vlanDevices("foreign"), ElementsAre("vlan80 80 down"));

  // The missing entry completes Vlan40, so the device that the start removed is now made properly.
  sw.patch(local(40, "{}"));
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan10 10 up", "vlan20 20 up", "vlan40 40 up", "vlanx 60 down"));
  sw.patch(config(40, "null"));
  EXPECT_TRUE(Kernel::link("vlan40").is_null());
}

// Until both status entries are there again, and marked as the configuration's, the interface is as a fresh
// start leaves it: without a device, also after a restart.
TEST_F(GuestVlanIntfRestart, KeepsNoDeviceWhoseStatusEntriesHaveGone) {
  struct Case {
    const char* name;
    PatchText loss;
  };
  const Case cases[] = {
      {"status removed", status(10, "null")},
      {"status-local removed", local(10, "null")},
      {"both removed", join({status(10, "null"), local(10, "null")})},
      {"status of another source", status(10, R"({"source": "other"})")},
      {"status-local of another source", local(10, R"({"source": "other"})")},
  };
  // Setting the source in both entries lets one patch undo every case, those that removed an entry
  // and those that only changed its source.
  const PatchText restored = join({svi(10), status(10, R"({"source": ""})"), local(10, R"({"source": ""})")});
  for (const auto& [name, loss] : cases) {
    SCOPED_TRACE(name);
    // Devices left by the previous case would otherwise be found by this case's agent and blur the
    // result.
    Kernel::freshNetwork();
    Kernel::addBaseDevice("fabric");
    Switch sw(join({bridge(), cli(R"({"vlanConfig": {"10": {}}})"), svi(10), svi(20)}));
    ASSERT_THAT(vlanDevices(), ElementsAre("vlan10 10 up", "vlan20 20 up"));
    sw.patch(loss);
    // Vlan20 is the control: losing Vlan10's entries must not disturb its neighbour.
    EXPECT_THAT(vlanDevices(), ElementsAre("vlan20 20 up"));
    // An entry that stays names no device.
    EXPECT_NE(sw.get(statusPath, "intfStatus", "Vlan10", "deviceName"), "vlan10");
    sw.restart();
    EXPECT_THAT(vlanDevices(), ElementsAre("vlan20 20 up"));
    sw.patch(restored);
    EXPECT_THAT(vlanDevices(), ElementsAre("vlan10 10 up", "vlan20 20 up"));
  }
}

// The fabric device is here itself a VLAN device with ID 4000, for which no interface is
// configured. If the sweep removed it, vlan10 would have no base.
TEST_F(GuestVlanIntfRestart, SweepSparesAFabricDeviceThatLooksStale) {
  for (const std::string name : {"vlan4000", "uplink.4000"}) {
    Kernel::ip("link add link fabric name " + name + " up type vlan id 4000");
    // The variable has to be set while the Switch is constructed, and is cleared straight after so
    // that it does not leak into later tests.
    setenv("FABRIC_DEVICE_NAME", name.c_str(), 1);
    const Switch sw(join({bridge(), svi(10)}));
    unsetenv("FABRIC_DEVICE_NAME");
    ASSERT_EQ(Kernel::link("vlan10")["link"], name);
    Kernel::ip("link del " + name);
  }
}

TEST_F(GuestVlanIntfRestart, FindsDevicesInNamespacesThatNothingNamesAnyMore) {
  Kernel::ip("netns add red\nnetns add blue");
  Switch sw(join({bridge(), svi(10), svi(20), svi(30), inNamespace(10, "red"), inNamespace(20, "red"),
                  inNamespace(30, "blue")}));
  // After this restart Vlan10 no longer asks for red and Vlan20 is gone. Not settling lets the
  // removal of Vlan30 arrive while the start is still under way, so its device in blue must be
  // found as well.
  sw.restart(join({nsConfig(10, "null"), noSvi(20)}), /*settle=*/false);
  sw.patch(noSvi(30));
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan10 10 up"));
  EXPECT_THAT(vlanDevices("red"), IsEmpty());
  EXPECT_THAT(vlanDevices("blue"), IsEmpty());
}

// A killed agent's sockets go with it: a namespace deleted before it had heard of it goes with its device.
TEST_F(GuestVlanIntfRestart, LetsANamespaceDeletedMeanwhileGoWithItsDevice) {
  Kernel::ip("netns add red");
  Switch sw(join({bridge(), svi(10), inNamespace(10, "red")}));
  Kernel::ip("netns del red");
  sw.restart();
  // Red has lost its name, so its devices can no longer be listed there. The VLAN ID being free
  // again shows that the device went.
  EXPECT_TRUE(isVlanIdFree(10));
  EXPECT_EQ(sw.get(statusPath, "intfStatus", "Vlan10", "deviceName"), "");
}

TEST_F(GuestVlanIntfRestart, RepairsADeviceWhoseNamespaceWasNeverRecorded) {
  // Both devices start in red, where only Vlan10 belongs. The kernel allows a VLAN ID once per
  // base device, even across namespaces, so the stray vlan20 must go before the right one can be
  // made.
  Kernel::ip(
      "netns add red\nlink add link fabric name vlan10 netns red type vlan id 10\nlink add link fabric name "
      "vlan20 netns red type vlan id 20");
  const Switch sw(join({bridge(), svi(10), inNamespace(10, "red"), svi(20)}));
  EXPECT_THAT(vlanDevices("red"), ElementsAre("vlan10 10 up"));
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan20 20 up"));
}

}  // namespace
}  // namespace Testing
