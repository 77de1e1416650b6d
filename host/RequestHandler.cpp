/*
 * Answers one line at a time: the line is parsed, told apart as a command or a patch, and carried
 * out on the runtime. A Refusal ends only its own request and becomes an @error with the line's
 * number; hasRefused_ remembers it for good.
 */
#include "host/RequestHandler.h"

#include <algorithm>

#include "host/Address.h"
#include "host/Refusal.h"
#include "vek/Codec.h"

namespace Host {
namespace {

constexpr const char* done = "{}";
// Some 30 years; far beyond, the clock could no longer tell two time slices apart.
constexpr Vek::Seconds longestAdvance = 1e9;

Address addressToGet(const Json& argument) {
  try {
    return toAddress(argument);
  } catch (const Vek::RangeException& error) {
    throw Refusal("@get", error.what());
  }
}

Vek::Seconds secondsToAdvance(const Json& argument) {
  // Stays negative when the argument is no number, so that the range check refuses it too.
  Vek::Seconds seconds = -1;
  if (const auto* whole = argument.as<int64_t>()) seconds = static_cast<Vek::Seconds>(*whole);
  if (const auto* real = argument.as<double>()) seconds = *real;
  if (seconds < 0 || seconds > longestAdvance) throw Refusal("@advance", "expected seconds from 0 to 1e9");
  return seconds;
}

}  // namespace

std::string RequestHandler::answer(std::string_view line) {
  // Counted before anything can throw, so that the first line is number 1 in its own refusal.
  ++lineNumber_;
  std::string answer;
  try {
    if (line.size() > longestLine) throw Refusal("longer than 64 MiB");
    answer = serve(Json::parseLine(line));
  } catch (const Refusal& error) {
    hasRefused_ = true;
    answer = refusal(error.what());
  }
  runtime_.attrLog().flush();
  return answer;
}

std::string RequestHandler::refusal(std::string_view reason) const {
  std::string answer = R"({"@error": )";
  Vek::appendJsonString(answer, "line " + std::to_string(lineNumber_) + ": " + std::string(reason));
  return answer + '}';
}

std::string RequestHandler::serve(const Json& request) {
  if (const auto* members = request.as<Json::Object>()) {
    // One name with an @ makes the whole object a command, so a command mixed with paths is
    // refused and none of the paths is applied.
    const auto command = std::ranges::find_if(
        *members, [](const Json::Member& member) { return member.name.starts_with('@'); });
    if (command != members->end()) {
      if (members->size() > 1) throw Refusal(excerpt(command->name), "must be alone on its line");
      return serveCommand(command->name, command->value);
    }
    // Runs the event loop, so it comes before the patch is checked: the check must see the state
    // that the patch will change.
    runtime_.awaitRoomInLog();
  }
  runtime_.patch(request);
  return done;
}

std::string RequestHandler::serveCommand(const std::string& command, const Json& argument) {
  if (command == "@get") return jsonAt(runtime_.entityManager(), addressToGet(argument));
  if (command == "@advance") {
    runtime_.advance(secondsToAdvance(argument));
  } else if (command == "@settle") {
    if (!argument.as<bool>() || !*argument.as<bool>()) throw Refusal(command, "expected true");
    runtime_.settle();
  } else {
    throw Refusal(excerpt(command), "unknown request; there are @get, @settle and @advance");
  }
  return done;
}

}  // namespace Host
