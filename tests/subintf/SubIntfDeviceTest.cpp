/*
 * Runs the agent against the Linux network stack and checks the VLAN devices it makes there for
 * subinterfaces. A test boots a switch, changes its state by patches or the kernel by ip commands,
 * lets the agent settle, and reads back the device and the status entry. Many tests also restart
 * the agent, since it must then come to terms with devices that are already there. Base devices
 * have to be in place before a subinterface can get its own.
 */
#include "subintf/SubIntfTest.h"

namespace Testing {
namespace {

using Kernel::ip;
using Kernel::link;

constexpr const char* first = "Ethernet1.1";
constexpr const char* second = "Ethernet1.2";

class GuestSubIntf : public SubIntfTest {
 protected:
  // The base constructor has run by now, so the device lands in the fresh network that the test
  // will use.
  GuestSubIntf() { Kernel::addBaseDevice("et1"); }

  // "10 up", "20 down" or "none": a device's tag and whether it is set up.
  static std::string device(const std::string& name, const std::string& ns = "") {
    const Json found = link(name, ns);
    if (found.is_null()) return "none";
    return found["linkinfo"]["info_data"]["id"].dump() + (Kernel::isUp(found) ? " up" : " down");
  }
};

TEST_F(GuestSubIntf, DeviceFollowsItsConfiguration) {
  // The slash becomes an underscore in the kernel's name, hence et3_1 and et3_1.100 below.
  const char* name = "Ethernet3/1.100";
  Kernel::addBaseDevice("et3_1");
  boot(all({parent("Ethernet3/1", routedAndUp), subIntf(name, 7), config(name, {{"mtu", 1400}})}));
  Json found = link("et3_1.100");
  EXPECT_EQ(device("et3_1.100"), "7 up");
  EXPECT_EQ(found["link"], "et3_1");
  EXPECT_EQ(found["address"], bridgeMac);
  EXPECT_EQ(found["mtu"], 1400);
  EXPECT_EQ(Kernel::awaitOperState("et3_1.100", "UP"), "UP");
  EXPECT_EQ(statusOf(name, "routedAddr"), bridgeMac);

  // The MTU of 3000 fits the limit of 9000 at first, then the second patch lowers the limit to
  // 2000, and both device and status must end there. An unchanged ifindex shows that the device
  // was altered in place.
  sw->patch(config(name, {{"addr", "02:00:00:00:00:07"}, {"mtu", 3000}}));
  sw->patch(R"({"bridging/hwcapabilities": {"maxFrameSizeWithoutL2Encapsulation": 2000}})");
  EXPECT_EQ(link("et3_1.100")["ifindex"], found["ifindex"]);
  EXPECT_EQ(link("et3_1.100")["mtu"], 2000);
  EXPECT_EQ(statusOf(name, "mtu"), 2000);
  EXPECT_EQ(statusOf(name, "addr"), "02:00:00:00:00:07");

  // The ifindex is not compared here, so a new device would do, but it has to carry the configured
  // address and the limited MTU as well as the new tag.
  sw->patch(tag(name, 8));
  found = link("et3_1.100");
  EXPECT_EQ(device("et3_1.100"), "8 up");
  EXPECT_EQ(found["address"], "02:00:00:00:00:07");
  EXPECT_EQ(found["mtu"], 2000);
  EXPECT_EQ(Kernel::awaitOperState("et3_1.100", "UP"), "UP");

  // The steps build on each other. Shutting down keeps the device, whereas a tag of 0 or a missing
  // configuration removes it, and a new tag brings it back under the same name.
  const std::pair<Json, const char*> steps[] = {
      {config(name, {{"enabledStateLocal", "shutdown"}}), "8 down"},
      {config(name, {{"enabledStateLocal", "enabled"}}), "8 up"},
      {tag(name, 0), "none"},
      {tag(name, 9), "9 up"},
      {config(name, nullptr), "none"},
  };
  for (const auto& [patch, expected] : steps) {
    sw->patch(patch);
    EXPECT_EQ(device("et3_1.100"), expected) << patch;
  }
}

TEST_F(GuestSubIntf, TwoSwapTheirIdsAlsoWhileTheAgentIsDown) {
  boot(all({subIntf(first, 10), subIntf(second, 20)}));
  // Linux refuses two VLAN devices with one id on the same parent. Neither can simply take its new
  // id while the other still holds it, so one has to let go first.
  sw->patch(all({tag(first, 20), tag(second, 10)}));
  EXPECT_EQ(device("et1.1"), "20 up");
  EXPECT_EQ(device("et1.2"), "10 up");

  // The devices still carry 20 and 10 from the earlier run when the new agent finds them, so the
  // same conflict has to be solved at start.
  sw->restart(all({tag(first, 10), tag(second, 20)}));
  EXPECT_EQ(device("et1.1"), "10 up");
  EXPECT_EQ(device("et1.2"), "20 up");
}

TEST_F(GuestSubIntf, DuplicateWaitsWithoutRetriesAndComesUpWhenTheOtherGoes) {
  boot(subIntf(second, 10));
  // The name that sorts first comes second here, so the id has to go by who holds it and not by
  // name.
  sw->patch(subIntf(first, 10));
  EXPECT_EQ(device("et1.1"), "none");
  EXPECT_EQ(device("et1.2"), "10 up");
  // An empty collection means that the duplicate is not polled; the other's removal has to wake
  // it.
  EXPECT_TRUE(machine().retryIntfCollection().empty());

  sw->restart();
  EXPECT_EQ(device("et1.2"), "10 up");
  EXPECT_TRUE(machine().retryIntfCollection().empty());

  sw->patch(config(second, nullptr));
  EXPECT_EQ(statusOf(first), "up");
  EXPECT_EQ(device("et1.1"), "10 up");
  EXPECT_EQ(device("et1.2"), "none");
}

TEST_F(GuestSubIntf, FollowsItsParentsStatusAndDevice) {
  // The hardware has not accepted the second one, so its device exists but must stay down
  // throughout.
  boot(all({subIntf(first, 10), subIntf(second, 20), hardware(second, {{"hardwareSuccess", false}})}));
  // Without the parent's status entry the device is kept and merely set down.
  sw->patch(parent("Ethernet1", nullptr));
  EXPECT_EQ(device("et1.1"), "10 down");
  sw->patch(parent("Ethernet1", routedAndUp));
  EXPECT_EQ(device("et1.1"), "10 up");

  // Linux takes VLAN devices down with their parent and sets them up with it again. The agent must
  // therefore take et1.2 back down, though nothing in its own state has changed.
  ip("link set et1 down\nlink set et1 up");
  sw->settle();
  EXPECT_EQ(device("et1.1"), "10 up");
  EXPECT_EQ(device("et1.2"), "20 down");

  // Deleting the parent deletes its VLAN devices too. Two seconds pass to show that nothing is
  // queued for a retry while the parent is missing.
  ip("link del et1");
  sw->advance(2);
  EXPECT_TRUE(machine().retryIntfCollection().empty());
  ip("link add et1 type dummy");
  sw->settle();
  // Set up in a step of its own, so that the agent first meets the new parent while it is down.
  ip("link set et1 up");
  sw->settle();
  EXPECT_EQ(device("et1.1"), "10 up");
  EXPECT_EQ(device("et1.2"), "20 down");
  EXPECT_EQ(link("et1.1")["address"], bridgeMac);
}

TEST_F(GuestSubIntf, ParentsThatAppearTogetherAllGetTheirSubinterfaces) {
  boot(all({parent("Ethernet2", routedAndUp), parent("Port-Channel3", routedAndUp),
            subIntf("Ethernet2.1", 10), subIntf("Port-Channel3.1", 10)}));
  sw->advance(2);
  // Both parents arrive before the agent settles, so handling one must not swallow the news of the
  // other. The ids may be equal, as they are on different parents.
  ip("link add et2 up type dummy\nlink add po3 up type dummy");
  sw->settle();
  EXPECT_EQ(device("et2.1"), "10 up");
  EXPECT_EQ(device("po3.1"), "10 up");
}

TEST_F(GuestSubIntf, LivesInItsNamespaceAndCountsThereOnce) {
  const Lanx::NamespaceName red("red");
  boot(all({subIntf(first, 10), inNamespace(first, "red")}));
  EXPECT_EQ(device("et1.1"), "none");
  ip("netns add red");
  sw->settle();
  EXPECT_EQ(device("et1.1", "red"), "10 up");
  EXPECT_EQ(Kernel::awaitOperState("et1.1", "UP", "red"), "UP");

  sw->restart();
  // The configuration goes and comes back, and so does the local status entry. However these are
  // interleaved, the subinterface may count once in its namespace, not once for each return.
  sw->write(config(first, nullptr));
  sw->patch(all({subIntf(first, 10), statusLocal(first, nullptr)}));
  sw->patch(statusLocal(first, blank));
  EXPECT_EQ(machine().nsIntfRefcount(red), 1);
  EXPECT_EQ(sw->get(statusLocalPath, "intfStatusLocal", first, "netNsName"), "red");

  // The name is the same but the namespace is a new one without any device, so the agent cannot go
  // by the name alone.
  ip("netns del red\nnetns add red");
  sw->settle();
  EXPECT_EQ(device("et1.1", "red"), "10 up");

  sw->patch(inNamespace(first, ""));
  EXPECT_EQ(device("et1.1", "red"), "none");
  EXPECT_EQ(device("et1.1"), "10 up");
  EXPECT_EQ(machine().nsIntfRefcount(red), 0);
}

TEST_F(GuestSubIntf, DeviceWaitsForItsNamespaceWithoutStayingElsewhereAndComesShutDown) {
  boot(subIntf(first, 10));
  sw->patch(inNamespace(first, "red"));
  EXPECT_EQ(device("et1.1"), "none");
  EXPECT_EQ(statusOf(first, "deviceName"), "");
  // Shut down while there is no device to act on, so the setting has to be applied when the device
  // is made later.
  sw->patch(config(first, {{"enabledStateLocal", "shutdown"}}));
  ip("netns add red");
  sw->settle();
  EXPECT_EQ(device("et1.1", "red"), "10 down");
}

TEST_F(GuestSubIntf, RestartTouchesNothingThatIsRight) {
  ip("netns add red");
  // One case of each kind: a device with its own MTU and address, one in another namespace, a
  // duplicate of id 10 that has no device, and one that is shut down.
  boot(all({subIntf(first, 10), config(first, {{"mtu", 1400}, {"addr", "02:00:00:00:00:07"}}),
            subIntf(second, 20), inNamespace(second, "red"), subIntf("Ethernet1.3", 10),
            subIntf("Ethernet1.4", 40), config("Ethernet1.4", {{"enabledStateLocal", "shutdown"}})}));
  ASSERT_EQ(Kernel::awaitOperState("et1.1", "UP"), "UP");
  ASSERT_EQ(Kernel::awaitOperState("et1.2", "UP", "red"), "UP");
  // The kernel reports some link changes late. They have to be over before the listeners below
  // start, or they would count as work of the restart.
  Kernel::awaitDelayedLinkEvents();
  const Json before = Kernel::links();
  Kernel::LinkEvents events;
  Kernel::LinkEvents eventsInRed("red");

  sw->restart();
  sw->advance(2);
  EXPECT_EQ(Kernel::links(), before);
  EXPECT_EQ(events.take(), std::set<int>());
  EXPECT_EQ(eventsInRed.take(), std::set<int>());
  EXPECT_EQ(sw->takeLogText().find("subintf"), std::string::npos);
}

TEST_F(GuestSubIntf, NoDeviceOutlivesItsConfiguration) {
  boot(all({subIntf(first, 10), subIntf(second, 20), subIntf("Ethernet1.3", 30)}));
  // Clean-up at start goes by kind and name together. uplink.5 is a VLAN device with a number
  // after a dot and goes; other is a VLAN device without one, and dummy.7 has the name but is no
  // VLAN device, so both stay.
  ip("link add link et1 name uplink.5 type vlan id 5\nlink add link et1 name other type vlan id 6\n"
     "link add dummy.7 type dummy");
  sw->restart(all({config(first, nullptr), status(second, nullptr), hardware("Ethernet1.3", nullptr)}));
  EXPECT_EQ(device("et1.1"), "none");
  EXPECT_EQ(device("uplink.5"), "none");
  EXPECT_EQ(device("other"), "6 down");
  EXPECT_FALSE(link("dummy.7").is_null());
  // Without all their entries the others are as a fresh start leaves them, until the entries are back.
  EXPECT_EQ(device("et1.2"), "none");
  EXPECT_EQ(device("et1.3"), "none");

  sw->patch(all({status(second, blank), hardware("Ethernet1.3", programmed)}));
  EXPECT_EQ(device("et1.2"), "20 up");
  EXPECT_EQ(device("et1.3"), "30 up");
}

// A fresh start without the entry would have given it neither, and its twin the device.
TEST_F(GuestSubIntf, GivesUpItsDeviceAndVlanIdWithAnyOfItsEntries) {
  const std::pair<const char*, Json> losses[] = {
      {"status", status(first, nullptr)},
      {"status-local", statusLocal(first, nullptr)},
      {"hardware status", hardware(first, nullptr)},
      {"configuration", config(first, nullptr)},
  };
  for (const auto& [name, loss] : losses) {
    SCOPED_TRACE(name);
    // The agent goes before its network does, so that each loss begins with neither devices nor
    // entries of the round before.
    sw.reset();
    Kernel::freshNetwork();
    Kernel::addBaseDevice("et1");
    boot(subIntf(first, 10));
    // The twin wants the same id and gets no device until the first gives it up, which makes the
    // release visible.
    sw->patch(subIntf(second, 10));
    ASSERT_EQ(device("et1.1"), "10 up");
    ASSERT_EQ(device("et1.2"), "none");

    sw->patch(loss);
    EXPECT_EQ(device("et1.1"), "none");
    EXPECT_EQ(device("et1.2"), "10 up");
    EXPECT_EQ(statusOf(second), "up");
    // An entry that stays names no device.
    EXPECT_NE(statusOf(first, "deviceName"), "et1.1");
    // The same result is wanted from a fresh start, so the live agent and a new one agree.
    sw->restart();
    EXPECT_EQ(device("et1.1"), "none");
    EXPECT_EQ(device("et1.2"), "10 up");
  }
}

TEST_F(GuestSubIntf, TeardownTakesOnlyTheDevicesThatAreNoLongerConfigured) {
  boot(all({subIntf(first, 10), subIntf(second, 20)}));
  // The removal is followed at once by the end of the switch, so teardown itself has to tell the
  // two devices apart.
  sw->write(config(first, nullptr));
  sw.reset();
  EXPECT_EQ(device("et1.1"), "none");
  EXPECT_EQ(device("et1.2"), "20 up");
}

TEST_F(GuestSubIntf, StandbyFollowsTheStatusAndTakeoverWritesIt) {
  boot(all({redundancy("standby"), subIntf(first, 10), subIntf(second, 20)}));
  // On standby the device is made but follows the status entry, which is still blank, and not the
  // agent's own verdict.
  EXPECT_EQ(device("et1.1"), "10 down");
  sw->patch(status(first, {{"operStatus", "up"}}));
  EXPECT_EQ(device("et1.1"), "10 up");
  EXPECT_EQ(link("et1.1")["address"], bridgeMac);
  // The standby's log does not name the status directory: it reads these entries and leaves the
  // writing to the active side.
  EXPECT_EQ(sw->takeLogText().find(std::string("\"") + statusPath), std::string::npos);

  const Json index = link("et1.1")["ifindex"];
  // The takeover keeps the running device and now fills in the status of the second one, which
  // nobody had written.
  sw->patch(redundancy("active"));
  EXPECT_EQ(link("et1.1")["ifindex"], index);
  EXPECT_EQ(statusOf(second), "up");
  EXPECT_EQ(statusOf(second, "addr"), bridgeMac);
  EXPECT_EQ(statusOf(second, "mtu"), 1500);
  EXPECT_EQ(statusOf(second, "maxMtu"), 9000);
  for (const char* name : {"et1.1", "et1.2"}) EXPECT_EQ(Kernel::awaitOperState(name, "UP"), "UP") << name;
}

}  // namespace
}  // namespace Testing
