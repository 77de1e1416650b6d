/*
 * Reads a loosely typed value as the type that the caller needs. The readers go through expect(),
 * which throws RangeException for a wrong kind, and the ranged and enumerated readers then test
 * the value itself. Strings and fields are returned by reference into the literal, so they must
 * not outlive it.
 */
#include "vek/Literal.h"

#include <utility>

namespace Vek {
namespace {

template <class T, class Variant>
const T& expect(const Variant& value, const char* what) {
  const T* held = std::get_if<T>(&value);
  if (!held) throw RangeException(std::string("expected ") + what);
  return *held;
}

}  // namespace

Literal::Literal(bool value) : value_(value) {}
Literal::Literal(int64_t value) : value_(value) {}
Literal::Literal(double value) : value_(value) {}
Literal::Literal(std::string value) : value_(std::move(value)) {}
Literal::Literal(Fields value) : value_(std::move(value)) {}

bool Literal::boolean() const { return expect<bool>(value_, "true or false"); }
int64_t Literal::integer() const { return expect<int64_t>(value_, "a whole number"); }
const std::string& Literal::text() const { return expect<std::string>(value_, "a string"); }
const Literal::Fields& Literal::fields() const { return expect<Fields>(value_, "an object"); }

int64_t Literal::integer(int64_t low, int64_t high) const {
  const int64_t value = integer();
  // Both bounds are allowed: for 1 to 4094, 4094 passes and 4095 throws.
  if (value < low || value > high) {
    throw RangeException("value < " + valueToStrep(low) + " or > " + valueToStrep(high) + " not allowed");
  }
  return value;
}

double Literal::real() const {
  // A whole number is accepted here, so 5 reads as 5.0, but integer() rejects 5.0.
  if (const auto* whole = std::get_if<int64_t>(&value_)) return static_cast<double>(*whole);
  return expect<double>(value_, "a number");
}

uint32_t Literal::enumerator(const Enumeration& enumeration) const {
  const auto* number = std::get_if<int64_t>(&value_);
  // A number is turned into its name first, so both spellings pass the same lookup below.
  const std::string_view name = number ? enumeration.nameOf(*number) : std::string_view(text());
  if (const auto known = enumeration.numberOf(name)) return *known;
  throw RangeException(std::string(enumeration.typeName()) + " has no value " +
                       (number ? valueToStrep(*number) : "'" + text() + "'"));
}

}  // namespace Vek
