#include <gmock/gmock.h>

#include "support/Switch.h"

namespace Testing {
namespace {

TEST(Patch, SurvivesARestart) {
  Switch sw(cli(R"({"vlanConfig": {"10": {"configuredName": "users"}}})"));
  sw.patch(R"({
    "interface/status/eth/intf": {"intfStatus": {"Ethernet1": {
      "intfConfig": {"@ref": ["interface/config/eth/intf", "intfConfig", "Ethernet1"]}}}},
    "interface/config/eth/intf": {"intfConfig": {"Ethernet1": {"mtu": 9000}}}})");
  const Json before = sw.get("interface");
  EXPECT_FALSE(sw.takeLog().empty());
  sw.restart();
  EXPECT_EQ(sw.get("interface"), before);
  EXPECT_EQ(sw.get(cliPath, "vlanConfig", 10, "configuredName"), "users");
  EXPECT_EQ(sw.get("interface/status/eth/intf", "intfStatus", "Ethernet1", "intfConfig", "@ref").size(), 3);
}

}  // namespace
}  // namespace Testing
