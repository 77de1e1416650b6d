// The "Cpu" member of a VLAN whose interface leaves before it was ever set up.

#include <gtest/gtest.h>

#include "vlanintf/VlanIntfFixture.h"

namespace Testing {
namespace {

bool hasCpu(const Switch& sw) {
  return !sw.get("bridging/config", "vlanConfig", 10, "intf", "Cpu").is_null();
}

TEST(VlanIntfCpuPort, GoesWithAnInterfaceThatLeavesWhileItWaitsForItsStatusEntries) {
  // In each case a status entry is absent or names another source, so the interface keeps waiting.
  const struct {
    const char* name;
    PatchText entries;
  } cases[] = {
      {"no entries", "{}"},
      {"no status-local entry", status(10, "{}")},
      {"entries of another source", join({status(10, R"({"source": "other"})"), local(10, "{}")})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Kernel::freshNetwork();
    Switch sw(join({bridge(), cli(R"({"vlanConfig": {"10": {}}})"), config(10, "{}"), c.entries}));
    // Without this the last check could pass although nothing was ever removed.
    ASSERT_TRUE(hasCpu(sw)) << "the bridging core gives it to a VLAN that has an interface";
    // Removes only the configuration; whatever entries the case supplied stay in place.
    sw.patch(config(10, "null"));
    EXPECT_FALSE(hasCpu(sw));
  }
}

}  // namespace
}  // namespace Testing
