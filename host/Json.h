#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Host {

// A JSON value whose members stay in the order in which they were written.
struct Json {
  struct Member;
  using Object = std::vector<Member>;
  using Array = std::vector<Json>;

  // Each throws Refusal, also for a key that is given twice and for nesting that no request needs.
  static Json parseLine(std::string_view text);
  // Comments are allowed.
  static Json parseFile(std::string_view text);

  // Null when the value is of another kind.
  template <class T>
  const T* as() const {
    return std::get_if<T>(&value);
  }
  bool isNull() const { return as<std::nullptr_t>() != nullptr; }
  // Null when this is no object, or has no such member.
  const Json* member(std::string_view name) const;

  std::variant<std::nullptr_t, bool, int64_t, double, std::string, Object, Array> value;
};

struct Json::Member {
  std::string name;
  Json value;
};

}  // namespace Host
