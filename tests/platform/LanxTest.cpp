/*
 * Checks the value types for interface names, Ethernet addresses and namespace names, and the
 * opening of sockets inside a network namespace. The tests of the value types turn text into a
 * value and back, and expect a RangeException for text that does not fit. The Namespaces tests
 * change the running system: they add a namespace with the ip command before each test and delete
 * it afterwards, so they need the rights to do so.
 */
#include <gmock/gmock.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cstdlib>
#include <fstream>

#include "lanx/EthAddr.h"
#include "lanx/IntfId.h"
#include "lanx/Namespaces.h"

namespace Lanx {
namespace {

TEST(IntfId, NamesComeBackAsWrittenAndSortNaturally) {
  // The names stand in the order in which their ids must sort, so comparing each with the one
  // before is enough. Numbers sort by value, Ethernet3 before Ethernet10, and a name with a dot
  // comes before those that go on with a slash: Ethernet2, Ethernet2.0, Ethernet2/1.
  std::istringstream ascending(
      "Cpu Ethernet0 Ethernet2 Ethernet2.0 Ethernet2.9 Ethernet2.9999 Ethernet2/1 Ethernet2/1.100 "
      "Ethernet2/1/1 "
      "Ethernet2/1/8.5 Ethernet2/2 Ethernet2/128/8.9999 Ethernet3 Ethernet10 Ethernet255/128/8.9999 "
      "Ethernet256 "
      "Ethernet65535.9999 Internal1 Loopback0 Management1 Management1/1 Port-Channel0 Port-Channel12 "
      "Port-Channel12.7 Port-Channel65535.9999 Recirc1 Unconnected1 Vlan0 Vlan10 Vlan4095 Vxlan1 Vxlan65535");
  IntfId before("");
  EXPECT_EQ(before, IntfId());
  EXPECT_EQ(before.stringValue(), "");
  for (std::string name; ascending >> name; before = IntfId(name)) {
    EXPECT_EQ(IntfId(name).stringValue(), name);
    EXPECT_LT(before, IntfId(name)) << name;
  }
  // The last name read is Vxlan65535, and the number after its 32-bit form belongs to no
  // interface.
  EXPECT_TRUE(u32ToIntfId(intfToU32(before) + 1).empty());
}

TEST(IntfId, RefusesOtherNames) {
  // Most of these are one step from a valid name. 256 is allowed alone but not before a slash, and
  // 4294967297 is 2^32 + 1, which would pass as 1 if it were cut to 32 bits. A leading zero is
  // refused, as the name could not come back as written.
  for (const char* name : {"Ethernet",
                           "ethernet1",
                           "Et1",
                           "Ethernet01",
                           "Ethernet1.01",
                           "Ethernet-1",
                           "Ethernet1 ",
                           "Ethernet1/",
                           "Ethernet1/0",
                           "Ethernet1//1",
                           "Ethernet1/129",
                           "Ethernet1/1/9",
                           "Ethernet1/1/1/1",
                           "Ethernet256/1",
                           "Ethernet65536",
                           "Ethernet4294967297",
                           "Ethernet1.",
                           "Ethernet1.10000",
                           "Ethernet1.1.1",
                           "Port-Channel1/1",
                           "Vlan10.1",
                           "Cpu0",
                           "1"}) {
    EXPECT_THROW(IntfId{name}, Vek::RangeException) << name;
  }
}

TEST(IntfId, ComesApart) {
  // Subinterface 0 is among the cases, so a number of 0 must not be taken for having none.
  const struct {
    const char *name, *shortName, *parent;
    uint32_t number;
  } subIntfs[] = {
      {"Ethernet3/1.100", "Et3/1.100", "Ethernet3/1", 100},
      {"Ethernet300.0", "Et300.0", "Ethernet300", 0},
      {"Port-Channel12.4095", "Po12.4095", "Port-Channel12", 4095},
  };
  for (const auto& [name, shortName, parent, number] : subIntfs) {
    const IntfId intfId(name);
    EXPECT_EQ(intfId.shortName(), shortName);
    EXPECT_TRUE(SubIntfId::isSubIntfId(intfId)) << name;
    EXPECT_FALSE(SubIntfId::isSubIntfId(IntfId(parent))) << parent;
    EXPECT_EQ(SubIntfId::parentIntfIdFromSubIntf(intfId).stringValue(), parent);
    EXPECT_EQ(SubIntfId::subIntf(intfId), number);
  }
  EXPECT_FALSE(SubIntfId::isSubIntfId(IntfId("Vlan10")));
  EXPECT_EQ(VlanIntfId::intfId(10).stringValue(), "Vlan10");
  EXPECT_EQ(VlanIntfId::vlanId(IntfId("Vlan4095")), 4095);
  EXPECT_FALSE(VlanIntfId::isVlanIntfId(IntfId("Vxlan0")));
  EXPECT_EQ(IntfId::cpu().stringValue(), "Cpu");
}

TEST(EthAddr, ReadsAndWritesItsText) {
  EXPECT_EQ(EthAddr("02:aB:00:10:fF:01").stringValue(), "02:ab:00:10:ff:01");
  // The first byte weighs most, whatever follows it.
  EXPECT_LT(EthAddr("01:ff:ff:ff:ff:ff"), EthAddr("02:00:00:00:00:00"));
  // The lowest bit of the first byte marks a multicast address: it is set in 01 and clear in 02.
  EXPECT_TRUE(EthAddr("01:00:5e:00:00:00").isMulticast());
  EXPECT_FALSE(EthAddr("02:00:00:00:00:01").isMulticast());
  // Reading a number between each pair of colons would not be enough: that would let "2", "-1" and
  // "011" through.
  for (const char* text : {"", "2:0:0:0:0:1", "02-00-00-00-00-01", "02:00:00:00:00:0g", "02:00:00:00:00:-1",
                           "02:00:00:00:00:011"}) {
    EXPECT_THROW(EthAddr{text}, Vek::RangeException) << text;
  }
}

TEST(NamespaceName, HoldsAtMost150Bytes) {
  EXPECT_NO_THROW(NamespaceName(std::string(150, 'n')));
  EXPECT_THROW(NamespaceName(std::string(151, 'n')), Vek::RangeException);
}

// The namespace "blue" is known by the MTU of its loopback device.
class Namespaces : public testing::Test {
 protected:
  // Must equal the MTU in the command of SetUp(). A loopback device normally has 65536, so the two
  // namespaces cannot be confused.
  static constexpr int blueMtu = 1234;

  void SetUp() override { ASSERT_EQ(std::system("ip netns add blue && ip -n blue link set lo mtu 1234"), 0); }
  void TearDown() override { EXPECT_EQ(std::system("ip netns del blue"), 0); }

  // The kernel answers for the device "lo" of the namespace in which the socket was made, not of
  // the one in which the calling thread is now.
  static bool inBlue(const Vek::FileDescriptor& socket) {
    ifreq request{};
    std::strcpy(request.ifr_name, "lo");
    EXPECT_EQ(ioctl(socket.get(), SIOCGIFMTU, &request), 0);
    return request.ifr_mtu == blueMtu;
  }
};

TEST_F(Namespaces, OnlyTheSocketEntersTheNamespace) {
  const NamespaceName blue("blue");
  EXPECT_TRUE(inBlue(socketAt(AF_INET, SOCK_STREAM, 0, blue)));
  EXPECT_FALSE(inBlue(socketAt(AF_INET, SOCK_STREAM, 0, DEFAULT_NS)));

  // No such address family exists, so the socket cannot be made. errno must still tell why, and
  // the plain socket opened next must lie outside blue: a failure may not leave the thread in the
  // namespace either.
  EXPECT_FALSE(socketAt(AF_MAX + 1, SOCK_STREAM, 0, blue));
  EXPECT_EQ(errno, EAFNOSUPPORT);
  EXPECT_FALSE(inBlue(Vek::FileDescriptor(socket(AF_INET, SOCK_STREAM, 0))));
}

TEST_F(Namespaces, PathsAndUnmountedFilesAreNoNamespaces) {
  // An ordinary file in the folder of the namespaces, with no namespace mounted on it.
  ASSERT_TRUE(std::ofstream("/run/netns/unmounted"));
  // Several of these would reach the real blue if they were used as a path. The one with the null
  // byte is six bytes long, but reads as "blue" once it is taken for a C string.
  const std::string_view names[] = {"",          ".",  "..", "./blue", "../netns/blue", {"blue\0x", 6},
                                    "unmounted", "red"};
  for (const std::string_view name : names) {
    EXPECT_FALSE(getnsByName(NamespaceName(name))) << name;
    EXPECT_EQ(errno, ENOENT) << name;
  }
  unlink("/run/netns/unmounted");
}

}  // namespace
}  // namespace Lanx
