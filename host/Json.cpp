/*
 * Builds Json values straight from the events of nlohmann's SAX parser. Builder keeps a stack of
 * the containers that are still open: a value goes where next() points, and a container is pushed
 * when it starts and popped when it ends. Syntax errors and exceeded limits leave as a Refusal, so
 * the parser's own result is not looked at. A Builder serves one text, since build() moves the
 * root out.
 */
#include "host/Json.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "host/Refusal.h"

namespace Host {
namespace {

constexpr size_t deepestNesting = 32;
constexpr size_t longestArray = 64;

void requireDistinctNames(const Json::Object& object) {
  if (object.size() < 2) return;
  std::vector<std::string_view> names;
  names.reserve(object.size());
  for (const Json::Member& member : object) names.emplace_back(member.name);
  // Sorting brings equal names together; only the views move, so the members keep their written
  // order.
  std::ranges::sort(names);
  const auto twice = std::ranges::adjacent_find(names);
  if (twice != names.end()) throw Refusal("the key \"" + excerpt(*twice) + "\" is given twice");
}

// The parser's message without its preamble and its quote of the input, which need not be text.
std::string_view reasonIn(std::string_view message) {
  // "[json.exception.out_of_range.406] number overflow parsing '1e999'" comes out as "number
  // overflow": the quote is cut first, and as no ": " is left, the text after "] " is taken.
  message = message.substr(0, std::min(message.find("; last read"), message.find(" parsing '")));
  const size_t colon = message.find(": ");
  return message.substr((colon == message.npos ? message.find("] ") : colon) + 2);
}

// Receives the parser's events; the library sets the names of the public operations.
class Builder {
 public:
  Builder(std::string_view text, bool isFile) : text_(text), isFile_(isFile) {}

  Json build() {
    // The parser would take it for the end of the text.
    if (const size_t nul = text_.find('\0'); nul != text_.npos) refuseAt(nul, "NUL byte not allowed");
    nlohmann::json::sax_parse(text_.data(), text_.data() + text_.size(), this,
                              nlohmann::json::input_format_t::json, /*strict=*/true,
                              /*ignore_comments=*/isFile_);
    return std::move(root_);
  }

  // NOLINTBEGIN(readability-identifier-naming)
  bool null() { return add(nullptr); }
  bool boolean(bool value) { return add(value); }
  bool number_integer(int64_t value) { return add(value); }
  bool number_unsigned(uint64_t value) {
    // Above 9223372036854775807 the value becomes a double and may lose digits, rather than wrap
    // to a negative number.
    return std::in_range<int64_t>(value) ? add(static_cast<int64_t>(value)) : add(static_cast<double>(value));
  }
  bool number_float(double value, const std::string&) { return add(value); }
  bool string(const std::string& value) { return add(value); }
  bool binary(const nlohmann::json::binary_t&) { return false; }
  bool start_object(size_t) { return open(Json::Object()); }
  bool key(const std::string& name) {
    // The value starts as null, and the event that follows fills it through next().
    std::get<Json::Object>(open_.back()->value).push_back({name, {}});
    return true;
  }
  bool end_object() {
    requireDistinctNames(*open_.back()->as<Json::Object>());
    return close();
  }
  bool start_array(size_t) { return open(Json::Array()); }
  bool end_array() { return close(); }
  bool parse_error(size_t bytesRead, const std::string&, const std::exception& error) {
    // bytesRead counts the offending byte, so its offset is one less; at the end of the text it is
    // the text's size.
    refuseAt(std::clamp<size_t>(bytesRead, 1, text_.size() + 1) - 1, reasonIn(error.what()));
  }
  // NOLINTEND(readability-identifier-naming)

 private:
  Json& next() {
    if (open_.empty()) return root_;
    if (auto* object = std::get_if<Json::Object>(&open_.back()->value)) return object->back().value;
    auto& array = std::get<Json::Array>(open_.back()->value);
    if (array.size() == longestArray) throw Refusal("array too long");
    return array.emplace_back();
  }

  template <class T>
  bool add(const T& value) {
    next().value.emplace<T>(value);
    return true;
  }

  template <class T>
  bool open(T container) {
    if (open_.size() == deepestNesting) throw Refusal("nested too deeply");
    // These pointers stay valid because only the innermost container grows; those around it get no
    // new element until it is closed.
    open_.push_back(&next());
    open_.back()->value = std::move(container);
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  [[noreturn]] void refuseAt(size_t offset, std::string_view reason) const {
    const std::string_view before = text_.substr(0, offset);
    const std::string line = "line " + std::to_string(1 + std::ranges::count(before, '\n')) + ", ";
    const size_t column = offset - (before.rfind('\n') + 1) + 1;
    throw Refusal((isFile_ ? line : "") + "column " + std::to_string(column), excerpt(reason));
  }

  std::string_view text_;
  bool isFile_;
  Json root_;
  std::vector<Json*> open_;
};

}  // namespace

Json Json::parseLine(std::string_view text) { return Builder(text, false).build(); }
Json Json::parseFile(std::string_view text) { return Builder(text, true).build(); }

const Json* Json::member(std::string_view name) const {
  const auto* object = as<Object>();
  if (!object) return nullptr;
  const auto found = std::ranges::find(*object, name, &Member::name);
  return found == object->end() ? nullptr : &found->value;
}

}  // namespace Host
