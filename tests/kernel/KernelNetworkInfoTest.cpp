#include <gmock/gmock.h>
#include <net/if.h>

#include <future>
#include <map>
#include <tuple>

#include "services/KernelNetworkInfo.h"
#include "support/Kernel.h"

namespace {

using Kernel::ip;

class KernelNetworkInfoTest : public testing::Test {
 protected:
  using Devices = std::map<std::string, std::tuple<int, bool, int>>;  // Index, up flag and MTU, by name.

  KernelNetworkInfoTest() { Kernel::freshNetwork(); }

  void follow(const char* ns = "", int bufferSize = KernelNetworkInfo::Manager::defaultEventBufferSize) {
    manager = Vek::make<KernelNetworkInfo::Manager>(root, Lanx::NamespaceName(ns), bufferSize);
  }

  void change(const std::string& commands) {
    ip(commands);
    Vek::activityManager().settle();
  }

  Devices known() const {
    Devices devices;
    for (const auto& [name, device] : root->interfaceByName()) {
      devices[name] = {device->ifindex(), device->flags() & IFF_UP, device->mtu()};
    }
    return devices;
  }

  static Devices actual(const char* ns = "") {
    Devices devices;
    for (const auto& link : Kernel::links(ns))
      devices[link["ifname"]] = {link["ifindex"], Kernel::isUp(link), link["mtu"]};
    return devices;
  }

  static std::string addPairs(const std::string& prefix, int count) {
    std::string commands;
    for (int i = 0; i < count; ++i) commands += "link add " + prefix + std::to_string(i) + " type veth\n";
    return commands;
  }

  Vek::Ptr<KernelNetworkInfo::Root> root = KernelNetworkInfo::rootFactory("");
  Vek::Ptr<KernelNetworkInfo::Manager> manager;
};

using GuestKernelNetworkInfoTest = KernelNetworkInfoTest;

TEST_F(KernelNetworkInfoTest, KeepsAnEntityForAsLongAsItsDevice) {
  ip("link add port type veth peer name twin\nnetns add red");
  follow();
  EXPECT_EQ(known(), actual());

  const struct {
    const char* commands;
    bool sameEntity;
  } steps[] = {
      {"link set port up", true},
      {"link set port mtu 1400", true},
      {"link del port\nlink add port type veth peer name twin", false},
      {"link set port name other\nlink set twin name port", false},
      {"link set port netns red", false},
  };
  for (const auto& step : steps) {
    const auto before = root->interfaceByName("port");
    change(step.commands);
    EXPECT_EQ(known(), actual()) << step.commands;
    EXPECT_EQ(root->interfaceByName("port") == before, step.sameEntity) << step.commands;
  }
}

TEST_F(KernelNetworkInfoTest, FollowsAnotherNamespace) {
  ip("netns add red\nlink add port type veth peer name twin netns red");
  follow("red");
  EXPECT_EQ(known(), actual("red"));
  change("link set port netns red\nlink add other type veth");
  EXPECT_EQ(known(), actual("red"));
}

TEST_F(KernelNetworkInfoTest, LeavesTheRootEmptyForANamespaceThatIsNone) {
  for (const char* ns : {"missing", "../../proc/self/ns/net"}) {
    follow(ns);
    EXPECT_THAT(known(), testing::IsEmpty()) << ns;
  }
}

TEST_F(KernelNetworkInfoTest, LosesNoChangeToAnOverflow) {
  ip("link add kept type veth\nlink add gone type veth\nlink add remade type veth\n"
     "link add left type veth peer name right");
  follow("", /*bufferSize=*/8192);
  const auto kept = root->interfaceByName("kept");
  const auto remade = root->interfaceByName("remade");

  // The first events fit, and must not bring "brief" back after the dump.
  change("link add brief type veth\n" + addPairs("flood", 20) +
         "link del brief\nlink set kept up\nlink del gone\nlink del remade\nlink add remade type veth\n"
         "link set left name swap\nlink set right name left\nlink set swap name right");
  EXPECT_EQ(known(), actual());
  EXPECT_TRUE(root->interfaceByName("kept") == kept);
  EXPECT_FALSE(root->interfaceByName("remade") == remade);

  change("link set kept down");
  EXPECT_EQ(known(), actual());
}

TEST_F(KernelNetworkInfoTest, KeepsItsDevicesThroughInterruptedDumps) {
  ip(addPairs("old", 40));
  follow("", /*bufferSize=*/0);
  const auto old = root->interfaceByName("old39");

  auto churn = std::async(std::launch::async, [] { ip(addPairs("new", 100)); });
  while (churn.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    Vek::activityManager().turn(0.01);
  churn.get();
  Vek::activityManager().advance(1);
  EXPECT_EQ(known(), actual());
  EXPECT_TRUE(root->interfaceByName("old39") == old);
}

TEST_F(KernelNetworkInfoTest, LeavesNoDescriptorBehind) {
  ip("netns add red");
  const size_t before = Kernel::openDescriptorCount();
  for (const char* ns : {"", "red", "missing"})
    KernelNetworkInfo::managerFactory(root, Lanx::NamespaceName(ns));
  EXPECT_EQ(Kernel::openDescriptorCount(), before);
}

TEST_F(GuestKernelNetworkInfoTest, DescribesVlanDevices) {
  ip("link add base type dummy\nlink add dumped link base type vlan id 10");
  follow();
  change("link add announced link base type vlan id 4094");

  for (const auto& [name, vlanId] : {std::pair("dumped", 10), std::pair("announced", 4094)}) {
    const auto device = root->interfaceByName(name);
    ASSERT_TRUE(device) << name;
    EXPECT_EQ(device->kind(), "vlan");
    EXPECT_EQ(device->vlanId(), vlanId);
  }
  change("link del base");
  EXPECT_EQ(known(), actual());
}

}  // namespace
