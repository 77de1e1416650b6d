#include <gmock/gmock.h>

#include "services/KernelOperState.h"
#include "support/Kernel.h"

namespace {

using Interface::IntfOperStatus;
using Kernel::awaitOperState;
using Kernel::ip;

// A veth device has an operational state just as a VLAN device has, so most of this needs no 802.1Q.
class KernelOperStateTest : public testing::Test {
 protected:
  KernelOperStateTest() {
    Kernel::freshNetwork();
    root->netNsManagerIs(root->netNsCollectionIs("kns"));
    root->intfStatusOperStatusSmIs(root->intfStatusDirIs("status"), root->intfStatusLocalDirIs("local"),
                                   root->kosmIs(), root->netNsCollection());
  }

  void enter(const char* name, IntfOperStatus operStatus, const char* ns = "") {
    status = Vek::make<Interface::IntfStatus>(Lanx::IntfId(name));
    statusLocal = Vek::make<Interface::IntfStatusLocal>(Lanx::IntfId(name));
    statusLocal->netNsNameIs(Lanx::NamespaceName(ns));
    root->intfStatusDir()->intfStatusIs(status);
    root->intfStatusLocalDir()->intfStatusLocalIs(statusLocal);
    operStatusIs(operStatus);
  }

  void operStatusIs(IntfOperStatus operStatus) {
    status->operStatusIs(operStatus);
    Vek::activityManager().settle();
  }

  Vek::Ptr<KernelOperState::Root> root = Vek::make<KernelOperState::Root>("kosr");
  Vek::Ptr<Interface::IntfStatus> status;
  Vek::Ptr<Interface::IntfStatusLocal> statusLocal;
};

using GuestKernelOperStateTest = KernelOperStateTest;

TEST_F(KernelOperStateTest, FollowsTheStatusWhileItIsRegistered) {
  Kernel::addBaseDevice("et3_1.100");
  enter("Ethernet3/1.100", IntfOperStatus::unknown);
  EXPECT_EQ(awaitOperState("et3_1.100", "DORMANT"), "DORMANT");

  for (const auto& [operStatus, shown] :
       {std::pair(IntfOperStatus::up, "UP"), std::pair(IntfOperStatus::lowerLayerDown, "DORMANT"),
        std::pair(IntfOperStatus::up, "UP")}) {
    operStatusIs(operStatus);
    EXPECT_EQ(Kernel::link("et3_1.100")["operstate"], shown);
  }

  root->intfStatusDir()->intfStatusDel(status->intfId());
  operStatusIs(IntfOperStatus::down);
  EXPECT_EQ(Kernel::link("et3_1.100")["operstate"], "UP");
}

TEST_F(KernelOperStateTest, FollowsTheDeviceIntoItsNamespaceAndHoldsNoSocketThere) {
  const std::string addDevice =
      "link add vlan10 type veth peer name peer\nlink set peer up\nlink set vlan10 up";
  ip("netns add red");
  ip(addDevice);
  ip(addDevice, "red");
  const size_t descriptors = Kernel::openDescriptorCount();

  enter("Vlan10", IntfOperStatus::down, "red");
  EXPECT_EQ(awaitOperState("vlan10", "DORMANT", "red"), "DORMANT");
  EXPECT_EQ(awaitOperState("vlan10", "UP"), "UP");
  EXPECT_EQ(Kernel::openDescriptorCount(), descriptors);

  ip("netns del red\nnetns add red");
  ip(addDevice, "red");
  Vek::activityManager().settle();
  EXPECT_EQ(awaitOperState("vlan10", "DORMANT", "red"), "DORMANT");

  statusLocal->netNsNameIs(Lanx::DEFAULT_NS);
  Vek::activityManager().settle();
  EXPECT_EQ(Kernel::link("vlan10")["operstate"], "DORMANT");
}

TEST_F(GuestKernelOperStateTest, HoldsThroughFlapsAndLeavesARightDeviceAlone) {
  Kernel::addBaseDevice("fabric");
  for (const auto& [operStatus, shown] :
       {std::pair(IntfOperStatus::up, "UP"), std::pair(IntfOperStatus::down, "DORMANT")}) {
    enter("Vlan10", operStatus);
    ip("link add vlan10 link fabric type vlan id 10");
    root->kosm()->doSetOperState("vlan10", IntfOperStatus::dormant, Lanx::DEFAULT_NS);
    root->intfStatusOperStatusSm()->doSyncIntfStatus(status->intfId());
    ip("link set vlan10 up");
    EXPECT_EQ(awaitOperState("vlan10", shown), shown);

    ip("link set fabric-peer down");
    ASSERT_EQ(awaitOperState("vlan10", "LOWERLAYERDOWN"), "LOWERLAYERDOWN");
    ip("link set fabric-peer up");
    EXPECT_EQ(awaitOperState("vlan10", shown), shown);

    const int index = Kernel::link("vlan10")["ifindex"];
    Kernel::LinkEvents events;
    enter("Vlan10", operStatus);
    EXPECT_FALSE(events.take().contains(index)) << shown;
    ip("link del vlan10");
  }
}

}  // namespace
