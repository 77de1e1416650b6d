#pragma once

#include <compare>
#include <functional>
#include <string>
#include <string_view>

#include "vek/Errors.h"

namespace Lanx {

// The name of a network namespace, as `ip netns` gives it. The default is empty.
class NamespaceName {
 public:
  static constexpr size_t maxBytes = 150;

  NamespaceName() = default;
  explicit NamespaceName(std::string_view name) : name_(name) {
    if (name.size() > maxBytes) throw Vek::RangeException("NamespaceName::bytes > 150 not allowed");
  }

  bool empty() const { return name_.empty(); }
  void appendTo(std::string& out) const { out += name_; }
  const std::string& stringValue() const { return name_; }

  bool operator==(const NamespaceName&) const = default;
  std::strong_ordering operator<=>(const NamespaceName& other) const { return name_ <=> other.name_; }

 private:
  std::string name_;
};

// The namespace that the process runs in.
inline const NamespaceName DEFAULT_NS("default");

}  // namespace Lanx

template <>
struct std::hash<Lanx::NamespaceName> {
  size_t operator()(const Lanx::NamespaceName& name) const noexcept {
    return std::hash<std::string>()(name.stringValue());
  }
};
