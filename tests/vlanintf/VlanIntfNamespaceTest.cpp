/*
 * Checks against kernel network namespaces that a VLAN device follows the netNsName configured for
 * its interface, waits while that namespace cannot be used and returns once it can. Each test
 * patches one Switch on the fixture's fresh network, then compares the kernel's devices with the
 * agent's view: namespaceOf() reads the status-local entry and countIn() the state machine's count
 * of interfaces in a namespace. Several tests also compare open descriptors with a baseline taken
 * once the agent has settled in.
 */
#include <gmock/gmock.h>

#include "agent/Agent.h"
#include "vlanintf/VlanIntfFixture.h"
#include "vlanintf/VlanIntfSm.h"

namespace Testing {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using GuestVlanIntfNamespace = VlanIntfFixture;

Json namespaceOf(const Switch& sw, int vlan) {
  return sw.get(localPath, "intfStatusLocal", vlanIntf(vlan), "netNsName");
}

int countIn(const Switch& sw, const char* ns) {
  return sw.agent().vlanIntfSm()->nsIntfRefcount(Lanx::NamespaceName(ns));
}

TEST_F(GuestVlanIntfNamespace, DeviceMovesWithItsConfiguration) {
  Kernel::ip("netns add red\nnetns add blue");
  Switch sw(
      join({bridge(), svi(10, R"({"mtu": 2000, "autoState": false})"), svi(20), inNamespace(20, "red")}));
  EXPECT_THAT(vlanDevices("red"), ElementsAre("vlan20 20 up"));
  // Here only red is in use besides the agent's own namespace, and the same holds at the end, so
  // equal counts there show that nothing opened for blue was kept.
  const size_t descriptors = Kernel::openDescriptorCount();

  sw.patch(inNamespace(10, "red"));
  EXPECT_THAT(vlanDevices(), IsEmpty());
  EXPECT_EQ(countIn(sw, "red"), 2);

  sw.patch(inNamespace(10, "blue"));
  Json device = Kernel::link("vlan10", "blue");
  EXPECT_EQ(device["address"], bridgeMac);
  EXPECT_EQ(device["mtu"], 2000);
  EXPECT_EQ(Kernel::awaitOperState("vlan10", "UP", "blue"), "UP");
  EXPECT_EQ(namespaceOf(sw, 10), "blue");
  EXPECT_THAT(vlanDevices("red"), ElementsAre("vlan20 20 up"));

  sw.patch(nsConfig(10, "null"));
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan10 10 up"));
  EXPECT_EQ(namespaceOf(sw, 10), "default");
  EXPECT_EQ(Kernel::openDescriptorCount(), descriptors);
}

// A device left where it was would put the interface into another namespace's network.
TEST_F(GuestVlanIntfNamespace, DeviceWaitsForItsNamespaceWithoutStayingElsewhere) {
  Kernel::ip("netns add blue");
  Switch sw(join({bridge(), svi(10), svi(20)}));
  // "../netns/blue" would lead to the existing blue if it were simply appended to a directory, so
  // it must be turned down as a name. "red" is a proper name that does not exist yet.
  for (const char* ns : {"../netns/blue", ".", "..", "red"}) {
    sw.patch(inNamespace(10, ns));
    // The wait for a namespace must not keep the interface in the retry collection.
    EXPECT_TRUE(sw.agent().vlanIntfSm()->retryIntfCollection().empty()) << ns;
    EXPECT_THAT(vlanDevices(), ElementsAre("vlan20 20 up")) << ns;
    EXPECT_EQ(sw.get(statusPath, "intfStatus", "Vlan10", "deviceName"), "") << ns;
  }
  // The address changes while there is no device, and the agent restarts as well; the device made
  // later must still get it.
  sw.patch(config(10, R"({"addr": "02:00:00:00:00:04"})"));
  sw.restart();
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan20 20 up"));

  Kernel::ip("netns add red");
  sw.settle();
  EXPECT_THAT(vlanDevices("red"), ElementsAre("vlan10 10 up"));
  EXPECT_EQ(Kernel::link("vlan10", "red")["address"], "02:00:00:00:00:04");
}

TEST_F(GuestVlanIntfNamespace, NamespaceMadeAnewGetsItsDevicesBack) {
  Kernel::ip("netns add red");
  Switch sw(join({bridge(), svi(10), svi(20), inNamespace(10, "red"), inNamespace(20, "red")}));
  const size_t descriptors = Kernel::openDescriptorCount();
  // In the second round red is deleted and made again before the agent runs, so it finds the same
  // name but a different namespace.
  for (const bool noticesTheGap : {true, false}) {
    Kernel::ip("netns del red");
    if (noticesTheGap) sw.settle();
    Kernel::ip("netns add red");
    sw.settle();
    EXPECT_THAT(vlanDevices("red"), ElementsAre("vlan10 10 up", "vlan20 20 up"));
    EXPECT_EQ(Kernel::openDescriptorCount(), descriptors);
  }

  // Both interfaces leave red after it has been deleted, so one descriptor fewer must remain open
  // than while it was in use.
  Kernel::ip("netns del red");
  sw.patch(join({nsConfig(10, "null"), noSvi(20)}));
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan10 10 up"));
  EXPECT_EQ(Kernel::openDescriptorCount(), descriptors - 1);
}

// Our socket alone would keep a deleted namespace, and the device in it with its VLAN id on the fabric.
TEST_F(GuestVlanIntfNamespace, DeletedNamespaceGoesWithItsDevice) {
  Kernel::ip("netns add red");
  Switch sw(join({bridge(), svi(10), svi(20), inNamespace(10, "red")}));
  const size_t descriptors = Kernel::openDescriptorCount();
  Kernel::ip("netns del red");
  sw.settle();
  EXPECT_TRUE(isVlanIdFree(10));
  EXPECT_EQ(Kernel::openDescriptorCount(), descriptors - 1);
  EXPECT_EQ(sw.get(statusPath, "intfStatus", "Vlan10", "deviceName"), "");
  // The configuration still says red, but the status tells where things stand now, with no device
  // there.
  EXPECT_EQ(namespaceOf(sw, 10), "default");
  EXPECT_EQ(countIn(sw, "red"), 0);
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan20 20 up"));

  Kernel::ip("netns add red");
  sw.settle();
  EXPECT_THAT(vlanDevices("red"), ElementsAre("vlan10 10 up"));
  EXPECT_EQ(sw.get(statusPath, "intfStatus", "Vlan10", "deviceName"), "vlan10");
}

TEST_F(GuestVlanIntfNamespace, WhatOthersWriteIntoStatusLocalEntriesIsNotBelieved) {
  Kernel::ip("netns add red\nnetns add blue");
  Switch sw(join({bridge(), svi(10), svi(20), inNamespace(10, "red")}));
  // The entry comes back empty, and the agent has to fill in the namespace again.
  sw.patch(local(10, "null"));
  sw.patch(local(10, "{}"));
  EXPECT_EQ(namespaceOf(sw, 10), "red");

  // Three false claims: a wrong namespace for Vlan10, one that Vlan20 was never given, and one for
  // Vlan30, which has no interface.
  sw.patch(join({local(10, R"({"netNsName": "blue"})"), local(20, R"({"netNsName": "red"})"),
                 local(30, R"({"netNsName": "red"})")}));
  // Makes the agent act on the device after the false entry: it must find it in red, not blue, and
  // still count one interface there.
  sw.patch(config(10, R"({"enabledStateLocal": "shutdown"})"));
  EXPECT_THAT(vlanDevices("red"), ElementsAre("vlan10 10 down"));
  EXPECT_EQ(countIn(sw, "red"), 1);
  EXPECT_EQ(countIn(sw, ""), 0);

  sw.patch(join({config(10, "null"), config(20, "null")}));
  EXPECT_THAT(vlanDevices(), IsEmpty());
  EXPECT_THAT(vlanDevices("red"), IsEmpty());
  EXPECT_EQ(namespaceOf(sw, 10), "default");
}

TEST_F(GuestVlanIntfNamespace, SecondNameOfTheAgentsOwnNamespaceCostsNoDevice) {
  // Gives the namespace of this process, in which the agent runs too, a second name. Moving Vlan20
  // to "home" therefore leads to where its device already is, and both devices must still be
  // listed there.
  Kernel::ip("netns attach home " + std::to_string(getpid()));
  Switch sw(join({bridge(), svi(10), svi(20)}));
  sw.patch(inNamespace(20, "home"));
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan10 10 up", "vlan20 20 up"));
}

}  // namespace
}  // namespace Testing
