#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vek/Value.h"

namespace Vek {

// A value as someone outside wrote it, before it has a type. Each reader throws RangeException when the
// literal is of another kind.
class Literal {
 public:
  struct Field;
  using Fields = std::vector<Field>;

  explicit Literal(bool value);
  explicit Literal(int64_t value);
  explicit Literal(double value);
  explicit Literal(std::string value);
  explicit Literal(Fields value);

  bool boolean() const;
  int64_t integer() const;
  int64_t integer(int64_t low, int64_t high) const;
  double real() const;
  const std::string& text() const;
  const Fields& fields() const;
  // By name or by number.
  uint32_t enumerator(const Enumeration& enumeration) const;

 private:
  std::variant<bool, int64_t, double, std::string, Fields> value_;
};

struct Literal::Field {
  std::string name;
  Literal value;
};

}  // namespace Vek
