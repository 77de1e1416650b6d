#include "subintf/SubIntfTest.h"

namespace Testing {
namespace {

constexpr const char* first = "Ethernet1.1";

class GuestVlanIntfCommon : public SubIntfTest {
 protected:
  GuestVlanIntfCommon() { Kernel::addBaseDevice("et1"); }
};

// Deleting the only device of a namespace closes the socket there, which the new device's ioctls need.
TEST_F(GuestVlanIntfCommon, RebuildsTheLastDeviceOfANamespaceThroughANewSocket) {
  Kernel::ip("netns add red");
  boot(all({subIntf(first, 10), inNamespace(first, "red")}));
  const size_t descriptors = Kernel::openDescriptorCount();

  sw->patch(tag(first, 20));
  const Json device = Kernel::link("et1.1", "red");
  EXPECT_EQ(device["linkinfo"]["info_data"]["id"], 20);
  EXPECT_EQ(device["linkinfo"]["info_data"]["egress_qos"], R"([{"from": 7, "to": 7}])"_json);
  EXPECT_EQ(device["address"], bridgeMac);
  EXPECT_TRUE(Kernel::isUp(device));
  EXPECT_TRUE(machine().retryIntfCollection().empty());
  EXPECT_EQ(machine().nsIntfRefcount(Lanx::NamespaceName("red")), 1);
  EXPECT_EQ(Kernel::openDescriptorCount(), descriptors);
}

}  // namespace
}  // namespace Testing
