// Devices and namespaces that come and go, under names that never come back.

#include <gmock/gmock.h>

#include "support/Kernel.h"
#include "system/Features.h"
#include "system/SimulatedTime.h"

// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" [[gnu::weak]] size_t __sanitizer_get_current_allocated_bytes();

namespace Testing {
namespace {

// The leak checker does not see what stays behind in a table. Only the sanitizer counts exactly, so other
// builds check the descriptors alone.
int64_t heapBytes() {
  if (!__sanitizer_get_current_allocated_bytes) return 0;
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
}

constexpr int roundSize = 10;

// Each of its ports gets a subinterface and a VLAN interface, both in a namespace of their own.
void playRound(Switch& sw, int round, bool withDevices) {
  std::string making;
  std::string removing;
  std::vector<Json> features;
  for (int number = round * roundSize + 1; number <= (round + 1) * roundSize; ++number) {
    const std::string text = std::to_string(number);
    const std::string sub = "Ethernet" + text + ".1";
    making += "netns add ns" + text + "\nlink add et" + text + " up type veth\n";
    removing += "netns del ns" + text + "\nlink del et" + text + "\n";
    features.push_back(all({subIntf(sub, number), inNamespace(sub, "ns" + text), vlanIntf(number),
                            inNamespace("Vlan" + text, "ns" + text)}));
  }
  const auto change = [&sw](const Json& patch, const std::string& commands, bool kernelFirst) {
    kernelFirst ? Kernel::ip(commands) : sw.write(patch);
    runFor(2);
    kernelFirst ? sw.write(patch) : Kernel::ip(commands);
    runFor(2);
  };
  const size_t descriptors = Kernel::openDescriptorCount();
  change(all(features), making, round % 2 == 0);
  EXPECT_GE(Kernel::openDescriptorCount(), descriptors + roundSize);
  if (withDevices) {
    EXPECT_EQ(vlanDevices("ns" + std::to_string((round + 1) * roundSize)).size(), 2);
  }
  change(removal(all(features)), removing, round % 4 < 2);
  sw.takeLogText();
  EXPECT_EQ(Kernel::openDescriptorCount(), descriptors) << "round " << round;
}

void expectNothingLeftBehind(int rounds, bool withDevices) {
  // Buffers reach their sizes within one round of each order.
  constexpr int firstRounds = 4;
  constexpr int64_t smallestTableEntry = 16;
  Kernel::freshNetwork();
  Kernel::addBaseDevice("fabric");
  Switch sw(chassis());
  for (int round = 0; round < firstRounds; ++round) playRound(sw, round, withDevices);
  const int64_t before = heapBytes();
  for (int round = firstRounds; round < rounds; ++round) playRound(sw, round, withDevices);
  EXPECT_LT(heapBytes() - before, smallestTableEntry * roundSize * (rounds - firstRounds));
}

TEST(Churn, OfNamespacesAndPortsLeavesNothingBehind) { expectNothingLeftBehind(28, /*withDevices=*/false); }
TEST(GuestChurn, OfVlanDevicesLeavesNothingBehind) { expectNothingLeftBehind(12, /*withDevices=*/true); }

}  // namespace
}  // namespace Testing
