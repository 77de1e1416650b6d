#pragma once

// What a type needs to be an attribute's value or a collection's key. Besides bool, numbers and strings:
//   enumerations    declared with VEK_ENUM
//   bounded numbers classes with an integer value() and a checking constructor, as Vek::Bounded
//   texts           classes with appendTo(std::string&) and a parsing constructor from std::string_view
//   records         structures that list their members with VEK_FIELDS

#include <charconv>
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "vek/Errors.h"

// Every enumerator is written `name = number`; a trailing underscore is not part of the name.
#define VEK_ENUM(Enum, ...)                                           \
  enum class Enum : uint32_t { __VA_ARGS__ };                         \
  inline const ::Vek::Enumeration& enumerationOf(Enum) {              \
    static const ::Vek::Enumeration enumeration(#Enum, #__VA_ARGS__); \
    return enumeration;                                               \
  }                                                                   \
  inline std::string_view nameOf(Enum value) {                        \
    return enumerationOf(value).nameOf(static_cast<uint32_t>(value)); \
  }                                                                   \
  static_assert(true)

#define VEK_FIELDS(Record, ...)                            \
  bool operator==(const Record&) const = default;          \
  auto vekFields() { return std::tie(__VA_ARGS__); }       \
  auto vekFields() const { return std::tie(__VA_ARGS__); } \
  static constexpr std::string_view vekFieldNames = #__VA_ARGS__

namespace Vek {

// Without blanks at either end.
std::string_view trimmed(std::string_view text);
// The trimmed items of a list with commas between them.
std::vector<std::string_view> splitList(std::string_view list);

// The names and numbers of one enumeration.
class Enumeration {
 public:
  Enumeration(std::string_view typeName, std::string_view declaration);

  std::string_view typeName() const { return typeName_; }
  // Empty for a number that has no name.
  std::string_view nameOf(int64_t number) const;
  std::optional<uint32_t> numberOf(std::string_view name) const;

 private:
  struct Enumerator {
    std::string_view name;
    uint32_t number = 0;
  };

  std::string_view typeName_;
  std::vector<Enumerator> enumerators_;
};

// A 16-bit number from Range::low, its default, to Range::high. It reads as a plain number.
template <class Range>
class Bounded {
 public:
  constexpr Bounded() = default;
  constexpr explicit Bounded(int64_t value) : value_(static_cast<uint16_t>(value)) {
    if (!isValid(value)) throw RangeException(Range::error);
  }
  // A narrower range converts without a check.
  template <class Narrower>
  requires(Range::low <= Narrower::low &&
           Narrower::high <= Range::high) constexpr Bounded(Bounded<Narrower> other)
      : value_(other.value()) {}

  static constexpr bool isValid(int64_t value) { return value >= Range::low && value <= Range::high; }

  constexpr uint16_t value() const { return value_; }
  constexpr operator uint16_t() const { return value_; }

 private:
  uint16_t value_ = Range::low;
};

template <class T>
concept BoundedNumber = requires(const T& number) {
  { number.value() } -> std::integral;
};

template <class T>
concept Textual = requires(const T& value, std::string& out) {
  value.appendTo(out);
};

template <class T>
concept Record = requires {
  T::vekFieldNames;
};

inline void appendText(std::string& out, std::string_view text) { out += text; }

template <std::integral T>
void appendText(std::string& out, T number) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, +number).ptr - digits);
}

template <BoundedNumber T>
void appendText(std::string& out, const T& number) {
  appendText(out, number.value());
}

template <Textual T>
void appendText(std::string& out, const T& value) {
  value.appendTo(out);
}

template <class T>
std::string valueToStrep(const T& value) {
  std::string text;
  appendText(text, value);
  return text;
}

}  // namespace Vek
