#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "model/BridgingTypes.h"

namespace OrvoUtils {

// A set of VLAN ids, one bit each.
class VlanIdSet {
 public:
  // False for a number that is no VLAN id.
  bool vlan(uint16_t vlanId) const {
    return vlanId <= Bridging::lastVlan && (words_[vlanId / wordBits] & bit(vlanId));
  }

  void doAdd(Bridging::VlanId vlanId) { words_[vlanId / wordBits] |= bit(vlanId); }
  void doAdd(Bridging::VlanId first, Bridging::VlanId last);
  void doAdd(const VlanIdSet& other);
  void doRemove(Bridging::VlanId vlanId) { words_[vlanId / wordBits] &= ~bit(vlanId); }
  void doRemove(const VlanIdSet& other);
  void doClear() { words_ = {}; }

  // Calls visit(Bridging::VlanId) in ascending order.
  template <class Visit>
  void forEach(Visit visit) const {
    for (unsigned i = 0; i < words_.size(); ++i) {
      for (Word rest = words_[i]; rest != 0; rest &= rest - 1) {
        visit(Bridging::VlanId(i * wordBits + std::countr_zero(rest)));
      }
    }
  }

  bool operator==(const VlanIdSet&) const = default;

 private:
  using Word = uint64_t;
  static constexpr unsigned wordBits = 64;

  static Word bit(uint16_t vlanId) { return Word{1} << vlanId % wordBits; }

  std::array<Word, Bridging::lastVlan / wordBits + 1> words_{};
};

// Adds the VLANs of a range list such as "1,10-20". An item that is malformed or out of range is traced
// and skipped.
void computeVlanSet(VlanIdSet& set, std::string_view rangeList);

}  // namespace OrvoUtils
