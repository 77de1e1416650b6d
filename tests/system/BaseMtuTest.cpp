// A device's MTU, in the kernel and in its status, when the MTU of the device under it changes.

#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "support/Kernel.h"
#include "system/Features.h"

namespace Testing {
namespace {

// An interface, and the device that it gets on its base device.
struct DeviceKind {
  const char* name;
  std::string intfName;
  std::string base;
  std::string device;
  const char* configPath;
  const char* statusPath;
  // The patch that makes the interface; withMtu() adds the chassis and the configured MTU.
  Json feature;
};

const DeviceKind kinds[] = {
    {"VLAN interface", "Vlan2", "fabric", "vlan2", "interface/config/eth/vlan", "interface/status/eth/vlan",
     vlanIntf(2)},
    {"subinterface", "Ethernet1.1", "et1", "et1.1", "interface/config/subintf", "interface/status/subintf",
     subIntf("Ethernet1.1", 1)},
};

Json withMtu(const DeviceKind& kind, int mtu) {
  return all(
      {chassis(), kind.feature, {{kind.configPath, {{"intfConfig", {{kind.intfName, {{"mtu", mtu}}}}}}}}});
}

// The values are Json rather than int, so a missing device or status entry shows as null in the
// failure message.
struct Mtus {
  Json device;
  Json status;
  bool operator==(const Mtus&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Mtus& mtus) {
  return out << "device " << mtus.device << ", status " << mtus.status;
}

Mtus mtusOf(const Switch& sw, const DeviceKind& kind) {
  // On a null link, [] makes an object with a null "mtu" rather than failing, because the returned
  // value is not const.
  return {Kernel::link(kind.device)["mtu"], sw.get(kind.statusPath, "intfStatus", kind.intfName, "mtu")};
}

// Each in a network of its own, with only the base device at that MTU.
class FreshStarts {
 public:
  FreshStarts(const DeviceKind& kind, int configured) : kind_(kind), configured_(configured) {}

  // Starts a Switch once for each base MTU and answers from the map afterwards. The first call for
  // an MTU moves the process to another network, so a test must ask for all its MTUs before it
  // builds the network that it wants to keep.
  const Mtus& on(int baseMtu) {
    if (!byBaseMtu_.contains(baseMtu)) {
      Kernel::freshNetwork();
      Kernel::addBaseDevice(kind_.base, baseMtu);
      const Switch sw(withMtu(kind_, configured_));
      // Read while sw lives, since its teardown at the end of the block removes the device.
      byBaseMtu_[baseMtu] = mtusOf(sw, kind_);
    }
    return byBaseMtu_[baseMtu];
  }

 private:
  const DeviceKind& kind_;
  int configured_;
  std::map<int, Mtus> byBaseMtu_;
};

void setBaseMtu(const DeviceKind& kind, int mtu) {
  Kernel::ip("link set " + kind.base + " mtu " + std::to_string(mtu));
}

// No expected MTU is written down: after each change of the base, the running agent must agree
// with one that started on a base of that size.
TEST(GuestBaseMtu, DeviceHasAFreshStartsMtuAfterItsBaseChanges) {
  const struct {
    const char* name;
    int configured;
    std::vector<int> baseMtus;  // The first at the start.
  } cases[] = {
      {"base low at the start, then raised", 9000, {1500, 9000}},
      {"base lowered, then raised again", 9000, {9000, 1500, 9000}},
      {"base above the configured MTU, then less above", 3000, {1500, 9000, 4000}},
      {"base raised, but not as far as the configured MTU", 9000, {1500, 4000}},
  };
  for (const DeviceKind& kind : kinds) {
    for (const auto& each : cases) {
      SCOPED_TRACE(std::string(kind.name) + ", " + each.name);
      FreshStarts fresh(kind, each.configured);
      // Fills the map now. A miss in the loop below would leave the network under test for a new
      // one.
      for (const int baseMtu : each.baseMtus) fresh.on(baseMtu);

      Kernel::freshNetwork();
      Kernel::addBaseDevice(kind.base, each.baseMtus.front());
      Switch sw(withMtu(kind, each.configured));
      // A device that is deleted and made again gets another index, so an equal one at the end
      // shows that the MTU changed in place.
      const Json ifindex = Kernel::link(kind.device)["ifindex"];
      for (const int baseMtu : each.baseMtus) {
        // The first round sets the MTU that the base already has and so checks the start itself.
        // With {1500, 9000}, the change comes in the second round.
        setBaseMtu(kind, baseMtu);
        sw.settle();
        EXPECT_EQ(mtusOf(sw, kind), fresh.on(baseMtu)) << "on a base of " << baseMtu;
      }
      EXPECT_EQ(Kernel::link(kind.device)["ifindex"], ifindex) << "the device was made anew";
    }
  }
}

// Only the MTU follows the base: what someone did to the device itself stays until its next evaluation.
TEST(GuestBaseMtu, LeavesWhatWasDoneToTheDeviceByHand) {
  for (const DeviceKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    Kernel::freshNetwork();
    Kernel::addBaseDevice(kind.base, 9000);
    Switch sw(withMtu(kind, 9000));
    // Neither setting depends on the base's MTU, so a device that was made anew or fully
    // configured again would show it here.
    Kernel::ip("link set " + kind.device + " down address 02:00:00:00:00:0c");
    // The kernel lowers a VLAN device's MTU along with its base but does not raise it again. The
    // 9000 expected below therefore has to come from the agent.
    for (const int baseMtu : {1500, 9000}) {
      setBaseMtu(kind, baseMtu);
      sw.settle();
    }
    const Json device = Kernel::link(kind.device);
    EXPECT_EQ(device["mtu"], 9000);
    EXPECT_FALSE(Kernel::isUp(device));
    EXPECT_EQ(device["address"], "02:00:00:00:00:0c");
  }
}

}  // namespace
}  // namespace Testing
