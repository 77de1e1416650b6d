#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "vek/OrderedMap.h"

namespace Orvo {

// One VLAN id for each key, searchable from either side.
template <class Key>
class VlanIdIndex {
 public:
  void set(const Key& key, uint16_t vlanId) {
    if (vlanIds_.get(key) == vlanId) return;
    erase(key);
    vlanIds_.set(key, vlanId);
    keys_.emplace(vlanId, key);
  }

  // The VLAN id that the key had, if any.
  std::optional<uint16_t> erase(const Key& key) {
    const std::optional<uint16_t> vlanId = vlanIds_.erase(key);
    if (vlanId) keys_.erase({*vlanId, key});
    return vlanId;
  }

  std::vector<Key> keysWith(uint16_t vlanId) const {
    std::vector<Key> keys;
    for (auto at = keys_.lower_bound({vlanId, Key()}); at != keys_.end() && at->first == vlanId; ++at) {
      keys.push_back(at->second);
    }
    return keys;
  }

  // The first key with that VLAN id, from `start` on; the empty key if there is none.
  Key firstKeyWith(uint16_t vlanId, const Key& start) const {
    const auto at = keys_.lower_bound({vlanId, start});
    return at != keys_.end() && at->first == vlanId ? at->second : Key();
  }

 private:
  Vek::OrderedMap<Key, uint16_t> vlanIds_;
  std::set<std::pair<uint16_t, Key>> keys_;
};

}  // namespace Orvo
