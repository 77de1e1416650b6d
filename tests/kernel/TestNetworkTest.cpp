// What the other tests take for granted of the network that they run in.

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(TestNetwork, HasNamedNamespaces) {
  EXPECT_EQ(std::system("ip netns add probe && ip -n probe link set lo up && ip netns del probe"), 0);
}

TEST(GuestTestNetwork, HasVlanDevices) {
  EXPECT_EQ(std::system("ip link add probe type dummy && ip link add probe.10 link probe type vlan id 10 && "
                        "ip link del probe"),
            0);
}

}  // namespace
