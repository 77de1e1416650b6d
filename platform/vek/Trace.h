#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "vek/ErrnoKeeper.h"
#include "vek/TraceValue.h"

// Traces.
//
//   VEK_TRACE_FACILITY("BridgingSm");              // once in a source file, at namespace scope
//   TRACE(2, "Creating VLAN ", vlanId);            // a line on standard error, if level 2 is on
//   FAST_TRACE(2, "Creating VLAN ", vlanId);       // the same, and always a fast-trace record
//   TRACE(8);                                      // the entry of an operation
//   FAST_RECORD(2, "Creating VLAN ", vlanId);      // only the record
//   TIMED_RECORD(2, "Creating VLAN ", vlanId);     // only the record, when the block ends, with its duration
//
// The pieces are joined without separators; TraceValue says what they can be. TRACE does not evaluate
// them while its level is off, and FAST_TRACE stores them raw. Neither changes errno.
//
// A class says which instance is tracing with a member traceKey(), which returns anything traceable.
// Such a class can then trace only where it has a `this`.

// Takes the facility's name and, where it differs, that of the source.
#define VEK_TRACE_FACILITY(...) \
  [[maybe_unused]] static constexpr ::Vek::TraceFacility vekTraceFacility { __VA_ARGS__ }

#define TRACE(level, ...)                                                  \
  do {                                                                     \
    if (::Vek::tracing(level)) [[unlikely]] {                              \
      const ::Vek::ErrnoKeeper vekErrnoKeeper;                             \
      ::Vek::printTrace(level, VEK_TRACE_SITE, {traceKey(), __VA_ARGS__}); \
    }                                                                      \
  } while (false)

#define FAST_TRACE(level, ...) VEK_FAST_(fastTrace, level, #__VA_ARGS__, __VA_ARGS__)
#define FAST_RECORD(level, ...) VEK_FAST_(fastRecord, level, #__VA_ARGS__, __VA_ARGS__)
#define TIMED_RECORD(level, ...)         \
  const ::Vek::BlockTimer vekBlockTimer( \
      [&](int64_t vekMicroseconds) { FAST_RECORD(level, __VA_ARGS__, " took ", vekMicroseconds, " us"); })

#define VEK_FAST_(write, level, source, ...)                                                    \
  do {                                                                                          \
    static constinit ::Vek::FastTraceSite vekSite{VEK_TRACE_SITE, ::Vek::findLiterals(source)}; \
    ::Vek::write(level, vekSite, {traceKey(), __VA_ARGS__});                                    \
  } while (false)

#define VEK_TRACE_SITE (::Vek::TraceSite{&vekTraceFacility, __FILE__, __PRETTY_FUNCTION__, __LINE__})

// The key of code that has no traceKey() of its own.
constexpr std::string_view traceKey() { return "<unknown>"; }

namespace Vek {

inline constexpr int traceLevelOff = -1;
inline int currentTraceLevel = traceLevelOff;

// Traces up to this level are printed on standard error.
inline void traceLevelIs(int level) { currentTraceLevel = level; }
inline bool tracing(int level) { return level <= currentTraceLevel; }

struct TraceFacility {
  const char* name;
  const char* source = nullptr;
};

struct TraceSite {
  const TraceFacility* facility;
  const char* file;
  const char* function;
  int line;
};

// Which pieces of a trace are string literals. The key is piece 0.
struct TraceLiterals {
  uint32_t mask = 0;
  uint32_t pieceCount = 1;
};

// Finds the literals in the source text of a trace's pieces. Their type would not tell: that of
// `up ? "yes" : "no!"` is the same.
consteval TraceLiterals findLiterals(std::string_view pieces) {
  TraceLiterals literals;
  uint32_t piece = 0;  // Its bit in the mask; 0 between pieces.
  int depth = 0;
  for (size_t at = 0; at < pieces.size(); ++at) {
    const char c = pieces[at];
    if (c == ' ') continue;
    if (c == ',' && depth == 0) {
      piece = 0;
      continue;
    }
    if (piece == 0) literals.mask |= piece = 1U << literals.pieceCount++;
    if (c != '"') literals.mask &= ~piece;
    if (c == '(' || c == '{' || c == '[') ++depth;
    if (c == ')' || c == '}' || c == ']') --depth;
    const bool inNumber = at > 0 && pieces[at - 1] >= '0' && pieces[at - 1] <= '9';
    if (c == '"' || (c == '\'' && !inNumber)) {
      while (pieces[++at] != c) at += pieces[at] == '\\';
    }
  }
  return literals;
}

struct FastTraceSite {
  TraceSite site;
  TraceLiterals literals;
  // The file that the site's message is registered with, and its id there.
  uint32_t fileSerial = 0;
  uint16_t messageId = 0;
};

using TracePieces = std::initializer_list<TraceValue>;

[[gnu::cold]] void printTrace(int level, const TraceSite& site, TracePieces pieces);
void fastTrace(int level, FastTraceSite& site, TracePieces pieces);
void fastRecord(int level, FastTraceSite& site, TracePieces pieces);

int64_t monotonicMicroseconds();

// Reports how many microseconds it lived.
template <class Report>
class BlockTimer {
 public:
  explicit BlockTimer(Report report) : report_(report) {}
  BlockTimer(const BlockTimer&) = delete;
  BlockTimer& operator=(const BlockTimer&) = delete;
  ~BlockTimer() { report_(monotonicMicroseconds() - start_); }

 private:
  Report report_;
  int64_t start_ = monotonicMicroseconds();
};

}  // namespace Vek
