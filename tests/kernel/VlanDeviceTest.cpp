#include <gmock/gmock.h>
#include <sys/socket.h>

#include "kernel/Rtnetlink.h"
#include "kernel/VlanDevice.h"
#include "lanx/Namespaces.h"
#include "services/SyncMtu.h"
#include "support/Kernel.h"

namespace {

using namespace Orvo;
using Kernel::ip;

class VlanDeviceTest : public testing::Test {
 protected:
  VlanDeviceTest() {
    Kernel::freshNetwork();
    netlink.reset(createNetlinkSocket());
    control = Lanx::socketAt(AF_INET, SOCK_STREAM, 0, Lanx::DEFAULT_NS);
  }

  VlanCreateStatus create(const char* base, const char* name, uint16_t vlanId, const char* ns = "default") {
    return createVlanDevice(base, name, vlanId, netlink.get(), Lanx::NamespaceName(ns));
  }

  int setUp(const char* name, bool up) {
    return setInterfaceUpOrDownInternal(name, up, control.get(), &error);
  }

  const Lanx::EthAddr address{"02:00:00:00:00:01"};
  Vek::FileDescriptor netlink;
  Vek::FileDescriptor control;
  int error = -1;
};

using GuestVlanDeviceTest = VlanDeviceTest;

TEST_F(GuestVlanDeviceTest, TellsTheOutcomesOfACreationApart) {
  ip("link add base type dummy\nnetns add red");
  const size_t descriptors = Kernel::openDescriptorCount();
  const struct {
    const char* base;
    const char* name;
    uint16_t vlanId;
    const char* ns;
    VlanCreateStatus status;
  } cases[] = {
      {"base", "vlan10", 10, "default", VlanCreated},
      {"base", "vlan20", 20, "red", VlanCreated},
      {"base", "vlan10", 11, "default", VlanAlreadyExists},
      {"base", "other", 10, "red", VlanAlreadyExists},
      {"lo", "vlan30", 30, "red", VlanCreateFailed},
      {"missing", "vlan30", 30, "default", VlanBaseDeviceMissing},
      {"base", "vlan30", 30, "missing", VlanNamespaceMissing},
      {"base", "vlan30", 30, "../netns/red", VlanNamespaceMissing},
      {"base", "et255_128_8.9999", 30, "default", VlanNameTooLong},
      {"base-of-16-bytes", "vlan30", 30, "default", VlanNameTooLong},
  };
  for (const auto& each : cases) {
    errno = EEXIST;
    EXPECT_EQ(create(each.base, each.name, each.vlanId, each.ns), each.status)
        << each.name << " on " << each.base << " in " << each.ns;
  }
  EXPECT_EQ(Kernel::openDescriptorCount(), descriptors);
  EXPECT_EQ(Kernel::link("vlan10")["link"], "base");
  EXPECT_EQ(Kernel::link("vlan10")["linkinfo"]["info_data"]["id"], 10);
  EXPECT_EQ(Kernel::link("vlan20", "red")["linkinfo"]["info_data"]["id"], 20);
}

TEST_F(GuestVlanDeviceTest, FindsMapsAndDestroysADeviceInItsNamespace) {
  ip("link add base type dummy\nnetns add red\nlink add vlan10 link base netns red type vlan id 11");
  const auto red = Lanx::socketAt(AF_INET, SOCK_STREAM, 0, Lanx::NamespaceName("red"));

  EXPECT_FALSE(findVlanDevice("vlan10", control.get()));
  EXPECT_EQ(errno, ENODEV);
  EXPECT_FALSE(findVlanDevice("base", control.get()));
  EXPECT_EQ(errno, EINVAL);
  const auto found = findVlanDevice("vlan10", red.get());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->vlanId, 11);
  EXPECT_EQ(found->baseName, "base");

  Kernel::LinkEvents events("red");
  EXPECT_EQ(setVlanDeviceEgressMap("vlan10", 7, 6, red.get()), 0);
  EXPECT_THAT(events.take(), testing::IsEmpty());
  EXPECT_EQ(Kernel::link("vlan10", "red")["linkinfo"]["info_data"]["egress_qos"],
            R"([{"from": 7, "to": 6}])"_json);

  EXPECT_EQ(destroyVlanDevice("vlan10", control.get()), -1);
  EXPECT_EQ(destroyVlanDevice("vlan10", red.get()), 0);
  EXPECT_TRUE(Kernel::link("vlan10", "red").is_null());
}

TEST_F(VlanDeviceTest, WritesAddressAndFlagOnlyWhenTheyDiffer) {
  ip("link add port type veth peer name twin\nlink set port arp off");
  EXPECT_EQ(setKernelDeviceMacAddress("port", address, control.get()), 0);
  EXPECT_EQ(setUp("port", true), 0);
  ASSERT_EQ(Kernel::awaitOperState("port", "LOWERLAYERDOWN"), "LOWERLAYERDOWN");
  EXPECT_EQ(Kernel::link("port")["address"], address.stringValue());
  EXPECT_THAT(Kernel::link("port")["flags"], testing::IsSupersetOf({"UP", "NOARP"}));

  Kernel::LinkEvents events;
  EXPECT_EQ(setKernelDeviceMacAddress("port", address, control.get()), 0);
  EXPECT_EQ(setUp("port", true), 0);
  EXPECT_EQ(error, 0);
  EXPECT_THAT(events.take(), testing::IsEmpty());

  EXPECT_EQ(setUp("port", false), 0);
  EXPECT_FALSE(Kernel::isUp(Kernel::link("port")));
  EXPECT_EQ(setKernelDeviceMacAddress("port", Lanx::EthAddr("01:00:5e:00:00:01"), control.get()), -1);
  EXPECT_EQ(setUp("missing", true), -1);
  EXPECT_EQ(error, ENODEV);
}

TEST_F(VlanDeviceTest, NeverCutsANameToThatOfAnotherDevice) {
  ip("link add et255_128_8.999 type veth");
  const auto before = Kernel::link("et255_128_8.999");

  EXPECT_EQ(setKernelDeviceMacAddress("et255_128_8.9999", address, control.get()), -1);
  EXPECT_EQ(setUp("et255_128_8.9999", true), -1);
  EXPECT_EQ(error, ENAMETOOLONG);
  EXPECT_EQ(destroyVlanDevice("et255_128_8.9999", control.get()), -1);
  EXPECT_EQ(errno, ENAMETOOLONG);
  const auto config = Vek::make<Interface::IntfConfig>(Lanx::IntfId("Ethernet255/128/8.9999"));
  config->mtuIs(1400);
  EXPECT_FALSE(Interface::syncMtu(nullptr, nullptr, config, true, true, control.get(), 0));
  EXPECT_EQ(Kernel::link("et255_128_8.999"), before);
}

TEST_F(VlanDeviceTest, SyncsTheMtu) {
  ip("link add vlan10 type veth");
  const auto config = Vek::make<Interface::IntfConfig>(Lanx::IntfId("Vlan10"));
  const auto status = Vek::make<Interface::IntfStatus>(Lanx::IntfId("Vlan10"));
  const struct {
    const char* name;
    uint32_t configured, limit, base;
    bool active, succeeds;
    uint32_t onDevice, inStatus;
  } steps[] = {
      {"no limit known", 2000, 0, 0, true, true, 2000, 2000},
      {"limited", 9214, 9000, 0, true, true, 9000, 9000},
      {"standby", 1400, 9000, 0, false, true, 1400, 9000},
      {"refused", 100'000, 0, 0, true, false, 1400, 1400},
      {"limited by its base", 9214, 9000, 4000, true, true, 4000, 4000},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    config->mtuIs(step.configured);
    status->maxMtuIs(step.limit);
    EXPECT_EQ(Interface::syncMtu(status, nullptr, config, step.active, true, control.get(), step.base),
              step.succeeds);
    EXPECT_EQ(Kernel::link("vlan10")["mtu"], step.onDevice);
    EXPECT_EQ(status->mtu(), step.inStatus);
  }
}

}  // namespace
