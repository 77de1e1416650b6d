#include "services/OrvoUtils.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// What this program allocates while counting is on.
std::atomic<bool> counting = false;
std::atomic<size_t> allocatedBytes = 0;

}  // namespace

// Every form that can meet another's delete is replaced, so that all of them pair up, also under the
// sanitizers.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  if (counting) allocatedBytes += size;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new(size_t size) {
  if (void* memory = operator new(size, std::nothrow)) return memory;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace {

using Bridging::VlanId;

TEST(OrvoUtils, RangeListsKeepTheirGoodItems) {
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"", {}},
      {"1, 63-65,4094", {1, 63, 64, 65, 4094}},
      {"0,5,4095,x,9-7,-3,3-,1-2-3,,70000,4093-4095,6", {5, 6}},
      {" 7 ,8-9,", {7, 8, 9}},
  };
  for (const auto& [list, expected] : cases) {
    OrvoUtils::VlanIdSet set;
    OrvoUtils::computeVlanSet(set, list);
    std::vector<int> vlans;
    set.forEach([&](VlanId id) { vlans.push_back(id); });
    EXPECT_EQ(vlans, expected) << list;
  }
}

// Another agent may write a list of many megabytes; parsing it must not cost a multiple of that.
TEST(OrvoUtils, ARangeListIsParsedWhereItStands) {
  std::string list;
  while (list.size() < 4'000'000) list += std::to_string(1 + list.size() % 4094) + ",";
  OrvoUtils::VlanIdSet set;
  counting = true;
  OrvoUtils::computeVlanSet(set, list);
  counting = false;
  EXPECT_LT(allocatedBytes, 1024);
  EXPECT_TRUE(set.vlan(1));
}

}  // namespace
