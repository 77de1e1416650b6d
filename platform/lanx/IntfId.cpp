/*
 * Converts interface names to 32-bit ids and back by arithmetic over the tables of IntfNumbering.
 * The constructor finds the kind by prefix, lets NameParser compute the rank within it and adds
 * the kind's first id. appendName undoes this with divisions and remainders, so the parser and the
 * writer must change together. Ethernet3/1.100 has position 3 * 1153 + 1 = 3460 and rank 3460 *
 * 10001 + 101 = 34603561; as Ethernet ids start at 2, its id is 34603563.
 */
#include "lanx/IntfId.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "vek/Digits.h"
#include "vek/Errors.h"

namespace Lanx {
namespace {

using namespace IntfNumbering;

// A running sum that passes 32 bits wraps to a start lower than the one before.
static_assert(std::is_sorted(firstIds.begin(), firstIds.end()), "the ids do not fit in 32 bits");

// Takes a name apart from the left. Once a part is wrong, the whole name is.
class NameParser {
 public:
  explicit NameParser(std::string_view text) : rest_(text) {}

  // The name's rank among those of its kind.
  std::optional<uint32_t> rank(const Form& form) {
    uint32_t rank = 0;
    if (form.numbered) rank = form.modular ? position() : number(0, maxNumber);
    if (form.hasSubIntfs) rank = rank * idsPerParent + (skip('.') ? 1 + number(0, maxSubIntf) : 0);
    // Text left over makes the name wrong too: "Ethernet3/1x" and "Ethernet256/1" both end here.
    if (wrong_ || !rest_.empty()) return std::nullopt;
    return rank;
  }

 private:
  uint32_t position() {
    const uint32_t first = number(0, maxNumber);
    // Numbers above 255 take no port, so they follow the slots with one position each: 256 gets
    // 295168.
    if (first > maxSlot) return slotPositions + (first - maxSlot - 1);
    uint32_t position = first * positionsPerSlot;
    if (skip('/')) position += 1 + (number(1, maxPort) - 1) * positionsPerPort;
    if (skip('/')) position += number(1, maxLane);
    return position;
  }

  uint32_t number(uint32_t low, uint32_t high) {
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), number);
    const auto length = static_cast<size_t>(end - rest_.data());
    // A leading zero is refused so that an interface has one spelling; "0" itself passes.
    const bool padded = length > 1 && rest_.front() == '0';
    // A wrong part sets the flag and parsing goes on; the numbers are unsigned, so they may wrap,
    // and rank() discards the result.
    if (error != std::errc() || padded || number < low || number > high) wrong_ = true;
    rest_.remove_prefix(length);
    return number;
  }

  bool skip(char separator) {
    if (!rest_.starts_with(separator)) return false;
    rest_.remove_prefix(1);
    return true;
  }

  std::string_view rest_;
  bool wrong_ = false;
};

void appendPosition(std::string& out, uint32_t position) {
  if (position >= slotPositions) return Vek::appendDigits(out, position - slotPositions + maxSlot + 1);
  Vek::appendDigits(out, position / positionsPerSlot);
  // For "3/1/2", position 3462, the remainder is 3, which gives port 1 and lane 2.
  const uint32_t inSlot = position % positionsPerSlot;
  if (inSlot == 0) return;
  Vek::appendDigits(out += '/', 1 + (inSlot - 1) / positionsPerPort);
  if (const uint32_t lane = (inSlot - 1) % positionsPerPort) Vek::appendDigits(out += '/', lane);
}

void appendName(std::string& out, uint32_t id, std::string_view Form::*prefix) {
  // Ids stay below the last entry of firstIds, so the search ends inside the table.
  size_t kind = 0;
  while (id >= firstIds[kind + 1]) ++kind;
  const Form& form = forms[kind];
  const uint32_t rank = id - firstIds[kind];
  const uint32_t position = form.hasSubIntfs ? rank / idsPerParent : rank;

  out += form.*prefix;
  if (form.modular) {
    appendPosition(out, position);
  } else if (form.numbered) {
    Vek::appendDigits(out, position);
  }
  // Remainder 0 is the parent itself; 101 is written ".100".
  if (form.hasSubIntfs && rank % idsPerParent != 0) Vek::appendDigits(out += '.', rank % idsPerParent - 1);
}

}  // namespace

IntfId::IntfId(std::string_view name) {
  for (size_t kind = 0; kind < forms.size(); ++kind) {
    const Form& form = forms[kind];
    if (!name.starts_with(form.prefix)) continue;
    // The first kind's empty prefix matches every name, but it gives a rank to the empty name
    // alone; the rest go on to the next kind.
    if (const auto rank = NameParser(name.substr(form.prefix.size())).rank(form)) {
      id_ = firstIds[kind] + *rank;
      return;
    }
  }
  throw Vek::RangeException("not an interface name such as Ethernet3/1, Port-Channel12.100 or Vlan10");
}

void IntfId::appendTo(std::string& out) const { appendName(out, id_, &Form::prefix); }

std::string IntfId::stringValue() const {
  std::string name;
  appendTo(name);
  return name;
}

std::string IntfId::shortName() const {
  std::string name;
  appendName(name, id_, &Form::shortPrefix);
  return name;
}

}  // namespace Lanx
