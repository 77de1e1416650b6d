#include "services/OrvoUtils.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "vek/Trace.h"

VEK_TRACE_FACILITY("OrvoUtils");

namespace OrvoUtils {
namespace {

using Bridging::VlanId;

std::optional<VlanId> parseVlanId(std::string_view text) {
  text = Vek::trimmed(text);
  uint16_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || !VlanId::isValid(number))
    return std::nullopt;
  return VlanId(number);
}

// An item is one id or two with a dash between them.
void addRange(VlanIdSet& set, std::string_view item) {
  const size_t dash = item.find('-');
  const std::optional<VlanId> first = parseVlanId(item.substr(0, dash));
  const std::optional<VlanId> last =
      dash == std::string_view::npos ? first : parseVlanId(item.substr(dash + 1));
  if (first && last && *first <= *last) {
    set.doAdd(*first, *last);
  } else {
    TRACE(0, "Skipping '", item, "' in a VLAN range list");
  }
}

}  // namespace

void VlanIdSet::doAdd(VlanId first, VlanId last) {
  for (unsigned i = first / wordBits; i <= last / wordBits; ++i) {
    Word mask = ~Word{0};
    if (i == first / wordBits) mask &= ~(bit(first) - 1);
    if (i == last / wordBits) mask &= bit(last) | (bit(last) - 1);
    words_[i] |= mask;
  }
}

void VlanIdSet::doAdd(const VlanIdSet& other) {
  for (size_t i = 0; i < words_.size(); ++i) words_[i] |= other.words_[i];
}

void VlanIdSet::doRemove(const VlanIdSet& other) {
  for (size_t i = 0; i < words_.size(); ++i) words_[i] &= ~other.words_[i];
}

// The list may be long, so each item is parsed where it stands.
void computeVlanSet(VlanIdSet& set, std::string_view rangeList) {
  while (!rangeList.empty()) {
    const size_t comma = std::min(rangeList.find(','), rangeList.size());
    addRange(set, Vek::trimmed(rangeList.substr(0, comma)));
    rangeList.remove_prefix(std::min(comma + 1, rangeList.size()));
  }
}

}  // namespace OrvoUtils
