/*
 * Follows VLAN interfaces through a running agent, from configuration and status entries to the
 * kernel's devices and back to the status that the agent writes. A test starts a Switch on a
 * joined patch, applies further patches or changes the kernel directly with ip commands, and then
 * reads both sides. Patches merge into the present state: fields that a patch leaves out keep
 * their values, and null removes an entry. Steps within a test therefore build on each other and
 * cannot be reordered freely. After a change made behind the agent's back, settle lets it catch up
 * before the checks.
 */
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "agent/Agent.h"
#include "services/KernelOperState.h"
#include "vek/Trace.h"
#include "vlanintf/VlanIntfFixture.h"
#include "vlanintf/VlanIntfSm.h"

namespace Testing {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using GuestVlanIntf = VlanIntfFixture;

constexpr const char* shutDown = R"({"enabledStateLocal": "shutdown"})";

Json statusOf(const Switch& sw, int vlan, const char* attribute) {
  return sw.get(statusPath, "intfStatus", vlanIntf(vlan), attribute);
}

// Only the presence of the Cpu entry counts here, not its value.
bool hasCpu(const Switch& sw, int vlan) {
  return !sw.get("bridging/config", "vlanConfig", vlan, "intf", "Cpu").is_null();
}

// One device is followed from creation to removal, and its ifindex shows whether it is still the
// same one. The MTU in force is the smaller of the configured and the largest possible: 4000 under
// a limit of 9000 gives 4000, a limit of 3000 cuts it to 3000, and a configured 1400 then fits.
TEST_F(GuestVlanIntf, DeviceFollowsItsInterfaceForLife) {
  Switch sw(join({bridge(), cli(R"({"vlanConfig": {"10": {}}})")}));
  sw.patch(svi(10, R"({"mtu": 4000})"));
  Json device = Kernel::link("vlan10");
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan10 10 up"));
  EXPECT_EQ(device["link"], "fabric");
  EXPECT_EQ(device["address"], bridgeMac);
  EXPECT_EQ(device["mtu"], 4000);
  // Without this mapping the kernel would send frames of priority 7 with priority 0 in their VLAN
  // tag.
  EXPECT_EQ(device["linkinfo"]["info_data"]["egress_qos"], Json::parse(R"([{"from": 7, "to": 7}])"));
  EXPECT_EQ(statusOf(sw, 10, "deviceName"), "vlan10");
  EXPECT_EQ(statusOf(sw, 10, "maxMtu"), 9000);
  EXPECT_TRUE(hasCpu(sw, 10));

  // The device is up but stays dormant until the VLAN has a port, which the next patch adds.
  EXPECT_EQ(Kernel::awaitOperState("vlan10", "DORMANT"), "DORMANT");
  sw.patch(at("bridging/vlan/status", R"({"vlanStatus": {"10": {"vlanPortStatus": {"Ethernet1": true}}}})"));
  EXPECT_EQ(Kernel::awaitOperState("vlan10", "UP"), "UP");

  sw.patch(at("bridging/hwcapabilities", R"({"maxFrameSizeWithoutL2Encapsulation": 3000})"));
  EXPECT_EQ(statusOf(sw, 10, "maxMtu"), 3000);
  EXPECT_EQ(statusOf(sw, 10, "mtu"), 3000);
  EXPECT_EQ(Kernel::link("vlan10")["mtu"], 3000);

  sw.patch(config(10, R"({"enabledStateLocal": "shutdown", "mtu": 1400})"));
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan10 10 down"));
  EXPECT_EQ(Kernel::link("vlan10")["mtu"], 1400);
  EXPECT_FALSE(hasCpu(sw, 10));

  sw.patch(config(10, R"({"enabledStateLocal": "enabled"})"));
  // The same ifindex means that shutting down and enabling reuse the device. A new device would
  // lose whatever else hangs on the old one, such as addresses and routes.
  EXPECT_EQ(Kernel::link("vlan10")["ifindex"], device["ifindex"]);
  EXPECT_TRUE(hasCpu(sw, 10));

  sw.patch(config(10, "null"));
  EXPECT_THAT(vlanDevices(), IsEmpty());
  EXPECT_FALSE(hasCpu(sw, 10));
  // The status entry outlives the configuration, so the name in it has to be emptied.
  EXPECT_EQ(statusOf(sw, 10, "deviceName"), "");
}

TEST_F(GuestVlanIntf, CarriesTaggedFrames) {
  const Switch sw(join({bridge(), svi(10), svi(20)}));
  ASSERT_EQ(Kernel::awaitOperState("vlan10", "UP"), "UP");
  // This type is set aside for local experiments, so other traffic should not reach the receiver.
  constexpr uint16_t experimentalType = 0x88b5;
  // The receiver is bound to a type but to no device, so it hears the type on every device in the
  // namespace. That is why the ifindex has to be checked below.
  const Vek::FileDescriptor receiver(socket(AF_PACKET, SOCK_DGRAM, htons(experimentalType)));
  const Vek::FileDescriptor sender(socket(AF_PACKET, SOCK_RAW, 0));
  sockaddr_ll address{.sll_family = AF_PACKET,
                      .sll_ifindex = static_cast<int>(if_nametoindex("fabric-peer"))};
  // Destination and source take six bytes each, then 0x8100 marks a tag, 0 and 10 give priority 0
  // and VLAN 10, and 0x88b5 is the inner type. The payload starts with 42, and zeros fill the
  // frame up to the minimum length.
  const uint8_t frame[ETH_ZLEN] = {2, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 2, 0x81, 0, 0, 10, 0x88, 0xb5, 42};
  ASSERT_GT(
      sendto(sender.get(), frame, sizeof frame, 0, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  // Waiting at most five seconds makes a lost frame fail the test instead of blocking it in
  // recvfrom.
  pollfd ready{.fd = receiver.get(), .events = POLLIN};
  ASSERT_EQ(poll(&ready, 1, 5000), 1);
  uint8_t payload = 0;
  socklen_t size = sizeof address;
  ASSERT_EQ(recvfrom(receiver.get(), &payload, 1, 0, reinterpret_cast<sockaddr*>(&address), &size), 1);
  EXPECT_EQ(payload, 42);
  EXPECT_EQ(address.sll_ifindex, Kernel::link("vlan10")["ifindex"]);
  // PACKET_HOST means that the frame's destination is the device's own address.
  EXPECT_EQ(address.sll_pkttype, PACKET_HOST);
}

// The steps add up. With 04 configured the offer of 03 is hidden, and clearing the configured
// address brings 03 back. An offer counts only while it names the interface, so setting Vlan10 to
// false falls back to the bridge's 02, and true restores 05 without sending the address again.
TEST_F(GuestVlanIntf, AddressIsTheConfiguredThenTheOfferedThenTheBridges) {
  const auto offer = [](const char* value) { return at("interface/input/vlan/mlag", value); };
  const struct {
    const char* name;
    PatchText patch;
    const char* addr;
  } steps[] = {
      {"new bridge address", bridge("02:00:00:00:00:02"), "02:00:00:00:00:02"},
      {"offer",
       offer(
           R"({"@type": "Interface::Input::VlanIntfAddr", "macAddr": "02:00:00:00:00:03", "vlanIntf": {"Vlan10": true}})"),
       "02:00:00:00:00:03"},
      {"configured", config(10, R"({"addr": "02:00:00:00:00:04"})"), "02:00:00:00:00:04"},
      {"refused by the kernel", config(10, R"({"addr": "01:00:5e:00:00:01"})"), "02:00:00:00:00:04"},
      {"not configured", config(10, R"({"addr": "00:00:00:00:00:00"})"), "02:00:00:00:00:03"},
      {"other offer", offer(R"({"macAddr": "02:00:00:00:00:05"})"), "02:00:00:00:00:05"},
      {"not offered to it", offer(R"({"vlanIntf": {"Vlan10": false}})"), "02:00:00:00:00:02"},
      {"offered again", offer(R"({"vlanIntf": {"Vlan10": true}})"), "02:00:00:00:00:05"},
      {"offer gone", offer("null"), "02:00:00:00:00:02"},
  };
  Switch sw(svi(10));
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan10 10 down")) << "the bridge has no address yet";
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    sw.patch(step.patch);
    // Device and status must agree after each step. For the multicast address that the kernel
    // refuses, both keep the previous 04.
    EXPECT_EQ(Kernel::link("vlan10")["address"], step.addr);
    EXPECT_EQ(statusOf(sw, 10, "addr"), step.addr);
    EXPECT_EQ(statusOf(sw, 10, "routedAddr"), step.addr);
  }
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan10 10 up"));
}

TEST_F(GuestVlanIntf, WaitsForStatusEntriesOfItsSource) {
  Switch sw(join({bridge(), config(10, R"({"source": "cli"})"), status(10, R"({"source": "cli"})")}));
  // Both entries exist now, but one belongs to another source, and that must not be enough for a
  // device.
  sw.patch(local(10, R"({"source": "other"})"));
  EXPECT_THAT(vlanDevices(), IsEmpty());
  sw.patch(local(10, R"({"source": "cli"})"));
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan10 10 up"));

  // The removal and the return are separate patches, so the agent sees the entry go before it
  // comes back.
  sw.patch(status(10, "null"));
  sw.patch(status(10, R"({"source": "cli"})"));
  EXPECT_EQ(statusOf(sw, 10, "addr"), bridgeMac) << "an entry made anew is filled again";
}

// The two configurations have different MTUs, which tells which of them is in force. The dynamic
// one is not dropped while overridden: it is marked in the error directory and takes over again,
// with 2000, once the static one is gone.
TEST_F(GuestVlanIntf, StaticConfigurationOverridesDynamic) {
  const auto dynamic = [](const char* value) { return at("interface/input/dynvlanintf/evpn", value); };
  Switch sw(join(
      {bridge(), status(10, "{}"), local(10, "{}"),
       dynamic(R"({"@type": "Interface::VlanIntfConfigDir", "intfConfig": {"Vlan10": {"mtu": 2000}}})")}));
  const auto expect = [&sw](int mtu, bool overridden) {
    EXPECT_EQ(Kernel::link("vlan10")["mtu"], mtu);
    EXPECT_EQ(sw.get("interface/inputError/dynvlanintf/evpn", "intfConfigError", "Vlan10"), overridden);
  };
  expect(2000, false);
  sw.patch(config(10, R"({"mtu": 3000})"));
  expect(3000, true);
  sw.patch(config(10, "null"));
  expect(2000, false);

  // The second patch makes it wait for a status again; its device must go all the same.
  sw.patch(config(10, "{}"));
  sw.patch(join({status(10, "null"), dynamic("null")}));
  sw.patch(config(10, "null"));
  EXPECT_THAT(vlanDevices(), IsEmpty());
}

// A secondary VLAN's own interface never brings its device up, and its Cpu entry depends on the
// primary having an interface. Vlan100 has none at first, so 101 and 102 get no Cpu entry until
// svi(100) arrives.
TEST_F(GuestVlanIntf, SecondaryVlansFollowTheirPrimaryAndKeepTheirDevicesDown) {
  const auto secondaries = [](const char* role) {
    const Json vlan = {{"vlanTypeAndPrimaryVlan", Json::parse(role)}};
    return cli(Json{{"vlanConfig", {{"100", Json::object()}, {"101", vlan}, {"102", vlan}}}});
  };
  Switch sw(join({bridge(), secondaries(R"({"vlanType": "normal"})"), svi(101), svi(102)}));
  sw.patch(secondaries(R"({"vlanType": "community", "primaryVlan": 100})"));
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan101 101 down", "vlan102 102 down"));
  EXPECT_FALSE(hasCpu(sw, 101));

  sw.patch(svi(100));
  EXPECT_TRUE(hasCpu(sw, 101) && hasCpu(sw, 102));
  // Removing a secondary's own interface takes its device away but not its Cpu entry, because
  // Vlan100 is still there.
  sw.patch(noSvi(102));
  EXPECT_TRUE(hasCpu(sw, 102)) << "its primary decides";
  sw.patch(noSvi(100));
  EXPECT_FALSE(hasCpu(sw, 100) || hasCpu(sw, 101) || hasCpu(sw, 102));

  // A primary of 0 means that there is none, so an isolated VLAN then behaves like a normal one:
  // vlan101 comes up, and its own interface decides about the Cpu entry again.
  sw.patch(secondaries(R"({"vlanType": "isolated", "primaryVlan": 0})"));
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan101 101 up"));
  sw.patch(noSvi(101));
  EXPECT_FALSE(hasCpu(sw, 101));
}

TEST_F(GuestVlanIntf, DynamicInterfaceComesUpWhenItsVlanIsNoLongerASecondary) {
  const auto vlan101 = [](const char* role) {
    return cli(Json{
        {"vlanConfig", {{"100", Json::object()}, {"101", {{"vlanTypeAndPrimaryVlan", Json::parse(role)}}}}}});
  };
  Switch sw(join({bridge(), vlan101(R"({"vlanType": "isolated", "primaryVlan": 100})"), status(101, "{}"),
                  local(101, "{}"),
                  at("interface/input/dynvlanintf/evpn",
                     R"({"@type": "Interface::VlanIntfConfigDir", "intfConfig": {"Vlan101": {}}})")}));
  // The interface is configured only dynamically here, so the change of the VLAN's type has to
  // reach that configuration too.
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan101 101 down"));
  sw.patch(vlan101(R"({"vlanType": "normal", "primaryVlan": 0})"));
  sw.settle();
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan101 101 up"));
}

TEST_F(GuestVlanIntf, IgnoresInterfacesWithoutAVlanIdAndUnregistersWholeBatches) {
  // 1 and 4094 are the lowest and highest usable VLAN IDs, and 0 and 4095 lie just outside.
  // Ethernet1 is in the same directory but is no VLAN interface.
  Switch sw(join({bridge(), svi(0), svi(1), svi(4094), svi(4095),
                  at(configPath, R"({"intfConfig": {"Ethernet1": {}}})")}));
  // Later changes to the ignored interfaces must be ignored as well, not only their first
  // appearance.
  sw.patch(join({config(0, shutDown), config(4095, shutDown), inNamespace(4095, "red")}));
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan1 1 up", "vlan4094 4094 up"));

  // All interfaces go in one patch, so cleaning up has to cope with several removals at once. An
  // entry left in either collection would belong to an interface that no longer exists.
  sw.patch(join({noSvi(0), noSvi(1), noSvi(4094), noSvi(4095)}));
  EXPECT_THAT(vlanDevices(), IsEmpty());
  EXPECT_TRUE(sw.agent().kernelOperStateRoot()->intfStatusDir()->intfStatus().empty());
  EXPECT_TRUE(sw.agent().kernelOperStateRoot()->intfStatusLocalDir()->intfStatusLocal().empty());
}

TEST_F(GuestVlanIntf, DevicesComeBackWithTheFabricDevice) {
  Switch sw(join({bridge(), svi(10), svi(20, shutDown)}));
  // Vlan20 is shut down throughout, which shows that bringing devices back does not simply set
  // them all up.
  const auto expectDevices = [&sw] {
    sw.settle();
    EXPECT_THAT(vlanDevices(), ElementsAre("vlan10 10 up", "vlan20 20 down"));
    EXPECT_EQ(Kernel::link("vlan10")["address"], bridgeMac);
    EXPECT_EQ(Kernel::awaitOperState("vlan10", "UP"), "UP");
  };

  Kernel::ip("link set fabric down");
  // The kernel refuses to set a VLAN device up while its base device is down. Enabling Vlan10 here
  // can therefore take effect only when the fabric device is up again.
  sw.patch(config(10, shutDown));
  sw.patch(config(10, R"({"enabledStateLocal": "enabled"})"));
  Kernel::ip("link set fabric up");
  expectDevices();

  // Deleting the base device takes its VLAN devices along. The changes made meanwhile have no
  // device to go to, so the new ones must be built from the present values: MTU 2000 and the
  // bridge's first address.
  Kernel::ip("link del fabric");
  sw.patch(join({config(10, R"({"mtu": 2000})"), bridge("02:00:00:00:00:02")}));
  sw.patch(bridge());
  Kernel::addBaseDevice("fabric");
  expectDevices();
  EXPECT_EQ(Kernel::link("vlan10")["mtu"], 2000);

  // Made anew before the agent hears that it went.
  Kernel::ip("link del fabric");
  Kernel::addBaseDevice("fabric");
  expectDevices();
}

// A device made while the fabric device is down has the same address as one that was up before it went down.
TEST_F(GuestVlanIntf, AddressDoesNotWaitForTheFabricDevice) {
  Kernel::ip("link set fabric down\nnetns add red");
  Switch sw(join({bridge(), svi(10), svi(20, R"({"addr": "02:00:00:00:00:04"})"), inNamespace(20, "red")}));
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan10 10 down"));
  EXPECT_THAT(vlanDevices("red"), ElementsAre("vlan20 20 down"));
  EXPECT_EQ(Kernel::link("vlan10")["address"], bridgeMac);
  EXPECT_EQ(Kernel::link("vlan20", "red")["address"], "02:00:00:00:00:04");
  EXPECT_EQ(statusOf(sw, 20, "addr"), "02:00:00:00:00:04");

  // A new bridge address reaches a device that is down as well.
  sw.patch(bridge("02:00:00:00:00:02"));
  EXPECT_EQ(Kernel::link("vlan10")["address"], "02:00:00:00:00:02");

  // No patch follows, so the link event alone has to bring up the devices in both namespaces.
  Kernel::ip("link set fabric up");
  sw.settle();
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan10 10 up"));
  EXPECT_THAT(vlanDevices("red"), ElementsAre("vlan20 20 up"));
}

// The socket on which the agent hears link events.
int linkEventSocket() {
  // The agent runs in the test's own process, so its socket is among the low descriptors.
  // Comparing the groups exactly leaves out netlink sockets that listen to nothing or to more than
  // link events.
  for (int fd = 0; fd < 256; ++fd) {
    sockaddr_nl address{};
    socklen_t size = sizeof address;
    // Closed descriptors and those that are not sockets fail here and are passed over.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) continue;
    if (address.nl_family == AF_NETLINK && address.nl_groups == RTMGRP_LINK) return fd;
  }
  return -1;
}

TEST_F(GuestVlanIntf, NewFabricDeviceIsFoundAfterLinkEventsWereLost) {
  Switch sw(join({bridge(), svi(10)}));
  // The kernel raises 0 to its smallest buffer size, which a few link events fill.
  const int smallest = 0;
  pollfd events{.fd = linkEventSocket()};
  ASSERT_EQ(setsockopt(events.fd, SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest), 0);
  Kernel::addBaseDevice("noise");
  // No events are asked for because poll reports POLLERR regardless. It also leaves the error in
  // place, so the agent still meets it when it reads.
  poll(&events, 1, 0);
  ASSERT_EQ(events.revents, POLLERR) << "the socket has overflowed";

  // The full socket drops the events for this exchange, so the agent has to look for the fabric
  // device itself.
  Kernel::ip("link del fabric");
  Kernel::addBaseDevice("fabric");
  sw.settle();
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan10 10 up"));
}

// A standby agent prepares the kernel but leaves status and bridging configuration alone. At
// takeover it keeps the devices, as the equal ifindex shows, and writes what it held back,
// including the limit of 8000 that changed during standby.
TEST_F(GuestVlanIntf, StandbyKeepsDevicesAndWritesNothingUntilTakeover) {
  Switch sw(join({at("redundancy/status", R"({"protocol": "stateful", "mode": "standby"})"), bridge(),
                  cli(R"({"vlanConfig": {"10": {}}})"),
                  at("bridging/config", R"({"vlanConfig": {"10": {}}})"), svi(10, R"({"mtu": 2000})")}));
  sw.patch(at("bridging/hwcapabilities", R"({"maxFrameSizeWithoutL2Encapsulation": 8000})"));
  Json device = Kernel::link("vlan10");
  EXPECT_TRUE(Kernel::isUp(device));
  EXPECT_EQ(device["address"], bridgeMac);
  EXPECT_EQ(device["mtu"], 2000);
  EXPECT_THAT(sw.takeLogText(), testing::Not(testing::ContainsRegex("Vlan10|Cpu")));

  sw.patch(at("redundancy/status", R"({"mode": "active"})"));
  EXPECT_EQ(Kernel::link("vlan10")["ifindex"], device["ifindex"]);
  EXPECT_EQ(statusOf(sw, 10, "addr"), bridgeMac);
  EXPECT_EQ(statusOf(sw, 10, "mtu"), 2000);
  EXPECT_EQ(statusOf(sw, 10, "maxMtu"), 8000);
  EXPECT_TRUE(hasCpu(sw, 10));
}

// The squatter blocks Vlan10 by its VLAN ID, and the dummy device blocks Vlan20 by its name. Both
// interfaces wait in the retry collection until the test removes what is in their way.
TEST_F(GuestVlanIntf, RetriesWhileAnotherDeviceHoldsItsVlanIdOrName) {
  Kernel::ip("link add link fabric name squatter type vlan id 10\nlink add vlan20 type dummy");
  Switch sw(join({bridge(), svi(10), svi(20), svi(30)}));
  // This refers to the live collection, so its size follows the retries.
  const auto& retries = sw.agent().vlanIntfSm()->retryIntfCollection();
  const auto secondsToNextClock = [] { return Vek::activityManager().clock()->nextDue() - Vek::now(); };
  EXPECT_EQ(retries.size(), 2U);
  EXPECT_GT(secondsToNextClock(), 0.5);
  EXPECT_EQ(statusOf(sw, 10, "deviceName"), "");
  // The device called vlan20 is not the agent's, so it must not be set up.
  EXPECT_FALSE(Kernel::isUp(Kernel::link("vlan20")));

  Kernel::ip("link del squatter");
  sw.advance(1);
  EXPECT_EQ(retries.size(), 1U);
  // After a retry that succeeded, the next one is due within half a second, which is why advancing
  // by 0.5 is enough for Vlan20.
  EXPECT_LE(secondsToNextClock(), 0.5);

  Kernel::ip("link del vlan20");
  sw.advance(0.5);
  EXPECT_TRUE(retries.empty());
  EXPECT_THAT(vlanDevices(), ElementsAre("vlan10 10 up", "vlan20 20 up", "vlan30 30 up"));
}

TEST_F(GuestVlanIntf, RefusesAFabricNameThatTheKernelWouldCutOnceAndForAll) {
  // Linux device names hold 15 characters. The name set below has 16, and cut to 15 it would match
  // this device, so the agent would silently build on the wrong one.
  Kernel::ip("link add fifteen-letters up type dummy");
  setenv("FABRIC_DEVICE_NAME", "fifteen-letters+", 1);
  Switch sw(bridge());
  unsetenv("FABRIC_DEVICE_NAME");

  testing::internal::CaptureStderr();
  // Tracing is on only while stderr is captured.
  Vek::traceLevelIs(0);
  sw.patch(svi(10));
  sw.patch(bridge("02:00:00:00:00:02"));
  sw.advance(2);
  Vek::traceLevelIs(Vek::traceLevelOff);
  const std::string traces = testing::internal::GetCapturedStderr();
  EXPECT_THAT(traces, testing::HasSubstr("name too long"));
  // The first and last occurrence are the same, so the message came just once although an
  // interface, a new address and two seconds passed.
  EXPECT_EQ(traces.find("name too long"), traces.rfind("name too long"));
  EXPECT_THAT(vlanDevices(), IsEmpty());
}

TEST_F(GuestVlanIntf, EndsTheProcessWhenADeviceCannotBeSetDown) {
  Switch sw(join({bridge(), svi(10)}));
  // Giving up root takes away the right to change devices, so the kernel answers with errno 1,
  // EPERM. If the switch of user fails, nothing is written, the process does not exit, and the
  // test fails.
  const auto shutDownWithoutPrivilege = [&sw] {
    if (seteuid(1) == 0) sw.write(config(10, shutDown));
  };
  // EXPECT_EXIT runs this in a child process, so the test's own user and Switch stay as they are.
  EXPECT_EXIT(shutDownWithoutPrivilege(), testing::ExitedWithCode(1),
              "setInterfaceUpOrDown failure, vlan10 errno 1\n");
}

}  // namespace
}  // namespace Testing
