/*
 * Cuts the text of a VEK_ENUM declaration into names and numbers and looks them up either way; the
 * pieces are views, so the text must outlive the Enumeration, as the macro's string literals do.
 */
#include "vek/Value.h"

#include <algorithm>

namespace Vek {

std::string_view trimmed(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  // Text of blanks alone is empty by now, and npos + 1 wraps to 0, so the result is empty too.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::vector<std::string_view> splitList(std::string_view list) {
  std::vector<std::string_view> items;
  while (!list.empty()) {
    const size_t comma = std::min(list.find(','), list.size());
    items.push_back(trimmed(list.substr(0, comma)));
    // A comma at the very end adds no item: "a, b," gives a and b, while "a,,b" has an empty one
    // in the middle.
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return items;
}

Enumeration::Enumeration(std::string_view typeName, std::string_view declaration) : typeName_(typeName) {
  for (const std::string_view item : splitList(declaration)) {
    const size_t equals = item.find('=');
    Enumerator enumerator{trimmed(item.substr(0, equals))};
    if (enumerator.name.ends_with('_')) enumerator.name.remove_suffix(1);
    const std::string_view digits = trimmed(item.substr(equals + 1));
    std::from_chars(digits.data(), digits.data() + digits.size(), enumerator.number);
    enumerators_.push_back(enumerator);
  }
}

std::string_view Enumeration::nameOf(int64_t number) const {
  for (const Enumerator& enumerator : enumerators_) {
    if (enumerator.number == number) return enumerator.name;
  }
  return {};
}

std::optional<uint32_t> Enumeration::numberOf(std::string_view name) const {
  for (const Enumerator& enumerator : enumerators_) {
    if (enumerator.name == name) return enumerator.number;
  }
  return std::nullopt;
}

}  // namespace Vek
