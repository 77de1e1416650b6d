/*
 * Checks the trace macros by their two outputs: text on stderr, which depends on the trace level,
 * and records in a Nimbit file, which do not. FAST_TRACE gives both, TRACE only prints, and
 * FAST_RECORD and TIMED_RECORD only record. The Trace fixture opens a new file for each test;
 * printedAt() captures what an action prints at a level, and recorded() reads the file back while
 * it is still open. The last tests cover the names taken from function signatures and the message
 * of a failed assertion.
 */
#include "vek/Trace.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include "nimbit/Nimbit.h"
#include "nimbit/Reader.h"
#include "vek/Assert.h"
#include "vek/Diagnostics.h"
#include "vek/Log.h"

VEK_TRACE_FACILITY("Facility");

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::MatchesRegex;

enum class Mode : uint8_t { access, trunk };
// Used for the printed text only: trunk is printed by name but recorded as its number, 1.
std::string_view nameOf(Mode mode) { return mode == Mode::access ? "access" : "trunk"; }

struct Number {
  uint16_t value() const { return 10; }
};

struct Spelt {
  std::string stringValue() const { return "spelt"; }
};

// traceKey() supplies the instance shown in parentheses after the operation. Traces made where
// there is none show <unknown> there.
struct Machine {
  Lanx::IntfId traceKey() const { return Lanx::IntfId("Ethernet3/1"); }
  void handleEntry() const { FAST_TRACE(8); }
};

class Trace : public testing::Test {
 protected:
  void SetUp() override { openFile(); }
  void TearDown() override { Nimbit::close(); }

  static void openFile() { ASSERT_TRUE(Nimbit::initialize("trace.nmb", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4})); }

  // The level is raised only around the action and switched off before the capture ends, so traces
  // outside the action stay quiet.
  static std::string printedAt(int level, const std::function<void()>& action) {
    testing::internal::CaptureStderr();
    Vek::traceLevelIs(level);
    action();
    Vek::traceLevelIs(Vek::traceLevelOff);
    return testing::internal::GetCapturedStderr();
  }

  static std::vector<std::string> recorded() {
    std::vector<std::string> texts;
    for (const auto& record : Nimbit::Reader(Nimbit::processFile()->path()).records())
      texts.push_back(record.text);
    return texts;
  }
};

TEST_F(Trace, NamesItsPlaceAndInstanceInEveryNewFile) {
  const std::string place = R"(Facility TraceTest.cpp:[0-9]+ Machine::handleEntry\(Ethernet3/1\))";
  // The same trace statement runs in both rounds, the second time into a new file, which must
  // again hold all that is needed to show its text.
  for (int file = 0; file < 2; ++file, openFile()) {
    EXPECT_THAT(printedAt(8, [] { Machine().handleEntry(); }), MatchesRegex("8 " + place + "\n"));
    EXPECT_THAT(recorded(), ElementsAre(MatchesRegex(place)));
  }
}

TEST_F(Trace, PrintsAndRecordsEveryKindOfValue) {
  const std::string printed = printedAt(0, [] {
    // The uint8_t must appear as the number 65 and not as a letter, and the line break as an
    // escape, so that a trace stays on one line.
    FAST_TRACE(0, Mode::trunk, ' ', -3, ' ', UINT64_MAX, ' ', uint8_t{65}, ' ', true, ' ', 0.5, ' ',
               Vek::Hex{0x88a8}, ' ', Number(), ' ', Spelt(), ' ', std::string("two\nlines"), ' ',
               Lanx::EthAddr("02:00:00:00:00:01"), ' ', Vek::ErrorText{EEXIST});
  });
  const std::string rest =
      R"( -3 18446744073709551615 65 1 0.5 88a8 10 spelt two\x0alines 02:00:00:00:00:01 File exists)";
  EXPECT_THAT(printed, EndsWith("(<unknown>): trunk" + rest + "\n"));
  EXPECT_THAT(recorded(), ElementsAre(EndsWith("(<unknown>): 1" + rest)));
}

TEST_F(Trace, OnlyLiteralsAreRecordedOnceForAll) {
  // Both rounds run the same two statements with other values. Text stored with a statement in the
  // first round would show up wrongly in the second. The array device has the type of a short
  // literal but changes, so the type alone cannot decide.
  for (const bool up : {true, false}) {
    const char device[] = {up ? 'a' : 'b', '\0'};
    FAST_TRACE(1, "\"link\", ", device, " is ", up ? "up" : "dn");
    // The comma between the template arguments splits the macro's arguments, so the macro has to
    // pass them on together.
    FAST_TRACE(1, std::pair<int, int>(up, 0).first, up ? "up" : "dn", "!");
  }
  EXPECT_THAT(recorded(), ElementsAre(EndsWith("\"link\", a is up"), EndsWith("1up!"),
                                      EndsWith("\"link\", b is dn"), EndsWith("0dn!")));
}

TEST_F(Trace, TimedRecordCoversItsBlockAndPrintsNothing) {
  const std::string printed = printedAt(9, [] {
    const int fd = 7;
    // Written when the block ends, hence after "inside". The sleep of 1000 us makes the time at
    // least four digits long.
    TIMED_RECORD(1, "request on ", fd);
    usleep(1000);
    FAST_RECORD(1, "inside");
  });
  EXPECT_EQ(printed, "");
  EXPECT_THAT(recorded(),
              ElementsAre(EndsWith("inside"), MatchesRegex(".*: request on 7 took [0-9]{4,} us")));
}

TEST_F(Trace, HasNoSideEffects) {
  int evaluations = 0;
  const auto evaluate = [&] {
    // Spoils errno on purpose: the trace macro has to put back the ENODEV set before it.
    errno = EINVAL;
    return ++evaluations;
  };
  const std::string printed = printedAt(2, [&] {
    errno = ENODEV;
    // Above the level of 2, so its argument must not be evaluated. The next line then evaluates
    // for the first time and prints 1.
    TRACE(3, evaluate());
    TRACE(2, evaluate());
    EXPECT_EQ(errno, ENODEV);
  });
  EXPECT_THAT(printed, MatchesRegex("2 [^\n]*: 1\n"));
  EXPECT_THAT(recorded(), ElementsAre());
}

TEST_F(Trace, LogMessagesNeedNoTraceLevel) {
  const Vek::LogHandle handle{"TIMEOUT", 4, "Time out. ", "Traffic may suffer.", Vek::NoActionRequired};
  EXPECT_THAT(printedAt(Vek::traceLevelOff, [&] { handle.log(); }), HasSubstr("TIMEOUT: Time out. "));
}

TEST(Diagnostics, FindTheOperationInASignature) {
  // Return type, parameters, template arguments, lambdas and anonymous namespaces are left out.
  // The "<" of operator< belongs to the name and must not be taken for the start of template
  // arguments.
  const std::pair<const char*, const char*> cases[] = {
      {"virtual const char* Orvo::Agent::name() const", "Orvo::Agent::name"},
      {"std::function<void(int, int)> Orvo::make(int)", "Orvo::make"},
      {"void Vek::Reactor<T, U>::run() [with T = int; U = char]", "Vek::Reactor::run"},
      {"Orvo::Agent::doInit()::<lambda(int)>", "Orvo::Agent::doInit"},
      {"void Orvo::{anonymous}::helper()", "Orvo::helper"},
      {"bool Orvo::Key::operator<(const Orvo::Key&) const", "Orvo::Key::operator<"},
  };
  for (const auto& [signature, name] : cases) EXPECT_EQ(Vek::operationName(signature), name);
}

TEST(AssertDeathTest, NamesItsPlaceAndCondition) {
  const int num = 4095;
  // A condition that holds lets the test go on. The failing one below runs in a child process,
  // whose message must name the file, the function and the condition as written.
  VEK_ASSERT(num > 0);
  EXPECT_DEATH(VEK_ASSERT(num < 4095), "TraceTest.cpp:[0-9]+: .*TestBody: .*num < 4095");
}

}  // namespace
