#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "lanx/EthAddr.h"
#include "lanx/IntfId.h"

namespace Vek {

// Traces as the system's text for an error number: ErrorText{errno}.
struct ErrorText {
  int number;
};

// Traces in lower-case hexadecimal, without a prefix.
struct Hex {
  uint64_t number;
};

// One piece of a trace, not yet formatted. It may point into what it was made from, so it lives only as
// an argument. Its conversions are the list of what can be traced.
class TraceValue {
 public:
  // How a fast-trace record holds the value. The numbers are those of the file.
  enum class Kind : uint8_t {
    text = 1,
    signedNumber,
    unsignedNumber,
    hexNumber,
    realNumber,
    errorNumber,
    intfId,
    ethAddr,
    lastStored = ethAddr,
    object,  // Has no raw form: it is stored as its text.
  };

  constexpr TraceValue(Kind kind, uint64_t bits) : bits_(bits), kind_(kind) {}
  TraceValue(std::string_view text) : bits_(text.size()), data_(text.data()), kind_(Kind::text) {}
  TraceValue(const char* text) : TraceValue(std::string_view(text ? text : "(null)")) {}
  TraceValue(const char& character) : TraceValue(std::string_view(&character, 1)) {}
  TraceValue(ErrorText error) : TraceValue(Kind::errorNumber, static_cast<uint64_t>(error.number)) {}
  TraceValue(Hex hex) : TraceValue(Kind::hexNumber, hex.number) {}
  TraceValue(Lanx::IntfId intfId) : TraceValue(Kind::intfId, intfToU32(intfId)) {}
  TraceValue(Lanx::EthAddr addr) : TraceValue(Kind::ethAddr, addr.number()) {}

  template <class T>
  requires(!std::is_convertible_v<T, const char*> || std::is_class_v<T>) TraceValue(const T& value)
      : TraceValue(of(value)) {}

  Kind kind() const { return kind_; }
  uint64_t bits() const { return bits_; }
  std::string_view text() const { return {static_cast<const char*>(data_), static_cast<size_t>(bits_)}; }

  void appendTo(std::string& out) const;

 private:
  template <class T>
  static TraceValue of(const T& value) {
    if constexpr (std::is_floating_point_v<T>) {
      return {Kind::realNumber, std::bit_cast<uint64_t>(static_cast<double>(value))};
    } else if constexpr (std::is_integral_v<T>) {
      return {std::is_signed_v<T> ? Kind::signedNumber : Kind::unsignedNumber, static_cast<uint64_t>(value)};
    } else if constexpr (std::is_enum_v<T>) {
      return of(static_cast<std::underlying_type_t<T>>(value)).printedAs(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string_view(value);
    } else if constexpr (requires {
                           { value.stringValue() } -> std::same_as<const std::string&>;
                         }) {
      return std::string_view(value.stringValue());
    } else if constexpr (wrapsNumber<T>) {
      return of(value.value()).printedAs(value);
    } else {
      static_assert(hasText<T>, "to be traced, a type needs appendTo(), stringValue() or value()");
      return TraceValue(Kind::object, 0).printedAs(value);
    }
  }

  template <class T>
  static constexpr bool wrapsNumber = requires(const T& value) {
    requires std::is_arithmetic_v<std::remove_cvref_t<decltype(value.value())>>;
    requires !requires { value.has_value(); };
  };

  template <class T>
  static constexpr bool hasText = requires(const T& value, std::string& out) {
    value.appendTo(out);
  }
  || requires(const T& value) { value.stringValue(); }
  || requires(const T& value) { nameOf(value); };

  // Lets `value` print its own text, if it has one.
  template <class T>
  TraceValue printedAs(const T& value) && {
    if constexpr (hasText<T>) {
      data_ = &value;
      print_ = &print<T>;
    }
    return *this;
  }

  template <class T>
  static void print(const void* data, std::string& out) {
    const T& value = *static_cast<const T*>(data);
    if constexpr (requires { value.appendTo(out); }) {
      value.appendTo(out);
    } else if constexpr (requires { value.stringValue(); }) {
      out += value.stringValue();
    } else {
      out += nameOf(value);
    }
  }

  uint64_t bits_;  // Of a text, its length.
  const void* data_ = nullptr;
  void (*print_)(const void* data, std::string& out) = nullptr;
  Kind kind_;
};

}  // namespace Vek
