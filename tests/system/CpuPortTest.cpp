// The "Cpu" member, which the bridging core and the VLAN interfaces both write, when one overtakes the other.

#include <gtest/gtest.h>

#include "support/Kernel.h"
#include "system/Features.h"

namespace Testing {
namespace {

const char* const noInterface = R"({"interface/config/eth/vlan": {"intfConfig": {"Vlan10": null}}})";

bool hasCpu(const Switch& sw) {
  return !sw.get("bridging/config", "vlanConfig", 10, "intf", "Cpu").is_null();
}

TEST(CpuPort, GoesWithAnInterfaceThatLeavesAtAnyTurnAfterARestart) {
  Kernel::freshNetwork();
  for (int turns = 0; turns < 8; ++turns) {
    Switch sw(vlanIntf(10));
    ASSERT_TRUE(hasCpu(sw));
    sw.restart("{}", /*settle=*/false);
    for (int turn = 0; turn < turns; ++turn) sw.turn();
    sw.patch(noInterface);
    EXPECT_FALSE(hasCpu(sw)) << "after " << turns << " turns";
  }
}

TEST(CpuPort, StaysInAnInternalVlanThatTakesTheIdOfALeavingInterface) {
  Kernel::freshNetwork();
  Switch sw(vlanIntf(10));
  sw.patch(cli(R"({"vlanConfig": {"10": null}, "internalVlanRange": {"low": 10, "high": 10},
                   "switchIntfConfig": {"Ethernet1": {"enabled": false}}})"));
  sw.write(noInterface);
  sw.patch(R"({"interface/config/eth/intf": {"intfConfig": {"Ethernet1": {}}},
               "interface/status/eth/intf": {"intfStatus": {"Ethernet1": {"forwardingModel": "routed"}}}})");
  ASSERT_EQ(sw.get("bridging/config", "vlanConfig", 10, "internal"), true);
  EXPECT_TRUE(hasCpu(sw));
}

}  // namespace
}  // namespace Testing
