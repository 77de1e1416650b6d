#pragma once

// Values to JSON text, and literals and key texts to values, for every kind of type that vek/Value.h names.

#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vek/Literal.h"
#include "vek/Value.h"

namespace Vek {

// Turns what `out` holds from `start` on into the inside of a JSON string.
void escapeJson(std::string& out, size_t start);
void appendJsonString(std::string& out, std::string_view text);
void appendJsonNumber(std::string& out, double number);
// Only the one spelling that appendText gives, so that no two texts name the same key.
int64_t parseIntegerKey(std::string_view text);

template <Record T>
const std::vector<std::string_view>& fieldNames() {
  static const std::vector<std::string_view> names = splitList(T::vekFieldNames);
  return names;
}

// Calls visit(name, field) for each field of a record.
template <class T, class Visit>
void forEachField(T& record, Visit visit) {
  auto name = fieldNames<std::remove_const_t<T>>().begin();
  std::apply([&](auto&... field) { (visit(*name++, field), ...); }, record.vekFields());
}

template <class T>
void appendJson(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? std::string_view("true") : std::string_view("false");
  } else if constexpr (std::is_floating_point_v<T>) {
    appendJsonNumber(out, value);
  } else if constexpr (std::is_integral_v<T> || BoundedNumber<T>) {
    appendText(out, value);
  } else if constexpr (std::is_enum_v<T>) {
    out += '"';
    out += nameOf(value);
    out += '"';
  } else if constexpr (Record<T>) {
    char separator = '{';
    forEachField(value, [&](std::string_view name, const auto& field) {
      out += std::exchange(separator, ',');
      out += '"';
      out += name;
      out += std::string_view("\":");
      appendJson(out, field);
    });
    out += '}';
  } else {
    out += '"';
    const size_t start = out.size();
    appendText(out, value);
    escapeJson(out, start);
    out += '"';
  }
}

template <class T>
void assignLiteral(T& value, const Literal& literal);

template <Record T>
void assignField(T& record, const Literal::Field& given) {
  try {
    bool known = false;
    forEachField(record, [&](std::string_view name, auto& field) {
      if (name != given.name) return;
      known = true;
      assignLiteral(field, given.value);
    });
    if (!known) throw RangeException("no such field");
  } catch (const RangeException& error) {
    throw RangeException(given.name + ": " + error.what());
  }
}

// Fields that a record's literal leaves out keep their values. Throws RangeException.
template <class T>
void assignLiteral(T& value, const Literal& literal) {
  if constexpr (std::is_same_v<T, bool>) {
    value = literal.boolean();
  } else if constexpr (std::is_floating_point_v<T>) {
    value = literal.real();
  } else if constexpr (std::is_integral_v<T>) {
    constexpr auto high = sizeof(T) < sizeof(int64_t) ? static_cast<int64_t>(std::numeric_limits<T>::max())
                                                      : std::numeric_limits<int64_t>::max();
    value = static_cast<T>(literal.integer(std::numeric_limits<T>::min(), high));
  } else if constexpr (BoundedNumber<T>) {
    value = T(literal.integer());
  } else if constexpr (std::is_enum_v<T>) {
    value = static_cast<T>(literal.enumerator(enumerationOf(value)));
  } else if constexpr (Record<T>) {
    for (const Literal::Field& field : literal.fields()) assignField(value, field);
  } else {
    value = T(std::string_view(literal.text()));
  }
}

// Throws RangeException.
template <class K>
K parseKey(std::string_view text) {
  if constexpr (std::is_integral_v<K> || BoundedNumber<K>) {
    K key{};
    assignLiteral(key, Literal(parseIntegerKey(text)));
    return key;
  } else {
    if (text.empty()) throw RangeException("empty key not allowed");
    return K(text);
  }
}

}  // namespace Vek
