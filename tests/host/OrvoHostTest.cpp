/*
 * Runs the host as a process of its own and checks what can be seen from outside: its arguments,
 * its answers, its exit status and its standard error. The fixture supplies a folder and a boot
 * file, and each test passes these to a HostProcess, exchanges JSON lines with it and ends it.
 * Status 0 stands for a quiet end, 2 for a refused start, a refused line or a lost stream. Errors
 * are compared after the end, when the text is complete.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>

#include "host/RequestHandler.h"
#include "support/HostProcess.h"

namespace Testing {
namespace {

using testing::HasSubstr;

class OrvoHost : public testing::Test {
 protected:
  TempDir dir;
  // Built from dir, so it has to stay declared after it.
  std::string boot = dir.cliBootFile();
};

TEST_F(OrvoHost, BootsServesAndEndsQuietly) {
  HostProcess host({boot, dir.write("second", "// A comment.\n" + cli(R"({"vlanConfigPriority": 7})").text)});
  EXPECT_EQ(host.settle(), Json::object());
  EXPECT_EQ(host.get({"cell/1/stage/boot/config/inputDir/Orvo", "stage"}),
            Json({{"NetworkAgent", true}, {"ErrdisableStatusUpdate", true}}));
  EXPECT_EQ(host.request(R"({"@advance": 3600})"), Json::object());
  // No newline is sent, so the line is complete only once the input ends. Its answer is therefore
  // read after finish().
  host.sendBytes(R"({"@get": ["bridging/input/config/cli", "vlanConfigPriority"]})");
  EXPECT_EQ(host.finish(), 0);
  EXPECT_EQ(host.nextAnswer(), 7) << "the last line needs no end";
  EXPECT_EQ(host.errors(), "");
}

TEST_F(OrvoHost, TakesAnotherLibraryAndPrintsTraces) {
  HostProcess host({"--agent", "liborvo.so", "--trace", "0", boot}, "cd " ORVO_LIB_DIR);
  EXPECT_EQ(host.finish(), 0);
  EXPECT_THAT(host.errors(), HasSubstr("Agent::doMountsComplete"));
  EXPECT_THAT(host.errors(), testing::Not(HasSubstr("Agent::doInit")));
}

TEST_F(OrvoHost, RefusesABadStartInOneLine) {
  // Both spellings of "both" name one file, which cannot serve as log and state at once. /dev/full
  // opens normally and fails on writing, so that case gets past the opening of the log.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, R"(there is no "cli" source)"},
      {{"--colour", boot}, "--colour"},
      {{boot, "--state"}, "--state"},
      {{"--trace", "high", boot}, "--trace"},
      {{"--agent", dir / "missing.so", boot}, "missing.so"},
      {{"--agent", ORVO_LIB_DIR "/liborvo-platform.so", boot}, "not an agent"},
      {{dir / "missing"}, "missing: No such file"},
      {{dir.path()}, "Is a directory"},
      {{dir.write("bad", R"({"bridging/config": {"colour": 1}})")}, "bad: bridging/config colour"},
      {{"--state", dir.path(), boot}, "not a regular file"},
      {{"--state", dir / "no/state", boot}, "no/state: No such file"},
      {{"--log", dir / "no/log", boot}, "no/log: No such file"},
      {{"--log", dir / "both", "--state", dir / "./both", boot}, "as well"},
      {{"--log", "/dev/full", boot}, "cannot write the attribute log: No space left"},
  };
  for (const auto& [arguments, reason] : cases) {
    HostProcess host(arguments);
    EXPECT_EQ(host.finish(), 2) << reason;
    EXPECT_THAT(host.errors(), HasSubstr(reason));
    EXPECT_EQ(std::ranges::count(host.errors(), '\n'), 1) << host.errors();
  }
}

TEST_F(OrvoHost, GoesOnAfterAnEndlessLineAndEndsWithStatus2) {
  HostProcess host({boot});
  // A 64th of the limit, 1 MiB. Sending it 65 times without a newline makes 65 MiB, past the limit
  // of 64 MiB; the "{}" that follows ends that same line and so brings the refusal.
  const std::string blanks(Host::RequestHandler::longestLine / 64, ' ');
  for (int i = 0; i < 65; ++i) host.sendBytes(blanks);
  EXPECT_EQ(host.request("{}"), Json({{"@error", "line 1: longer than 64 MiB"}}));
  EXPECT_EQ(host.request(blanks + "{}"), Json::object());
  EXPECT_EQ(host.finish(), 2);
}

TEST_F(OrvoHost, ServesOnWithoutItsStandardDescriptors) {
  // The detail is what a later start finds in the state file: nothing where input was closed, but
  // "late" where only the output failed, as the patch is still applied and saved.
  const struct {
    const char* setUp;
    const char* errors;
    const char* detail;
  } cases[] = {
      {"exec <&-", "orvo-host: standard input: Bad file descriptor\n", ""},
      {"exec >&-", "orvo-host: standard output: Bad file descriptor\n", "late"},
      {":", "orvo-host: standard output: Broken pipe\n", "late"},
      {"exec >&- 2>&-", "", "late"},
  };
  for (const auto& [setUp, errors, detail] : cases) {
    const std::string state = dir.write("state", "");
    HostProcess host({"--state", state, boot}, setUp);
    host.closeOutput();
    host.sendBytes("{}\n" + Json{{cliPath, {{"sourceDetail", "late"}}}}.dump() + '\n');
    EXPECT_EQ(host.finish(), 2) << setUp;
    EXPECT_EQ(host.errors(), errors);
    EXPECT_EQ(HostProcess({"--state", state}).get({cliPath, "sourceDetail"}), detail) << setUp;
  }
}

TEST_F(OrvoHost, EndsAtASignalAndTearsNothingDown) {
  for (const int signal : {SIGTERM, SIGINT}) {
    HostProcess host({"--log", dir / "log", boot});
    host.request(cli(R"({"vlanConfig": {"10": {}}})"));
    host.settle();
    // Settled first, so that the log holds all lines due and a later difference could come only
    // from the ending.
    const std::string log = fileText(dir / "log");
    EXPECT_EQ(host.kill(signal), 0);
    EXPECT_EQ(fileText(dir / "log"), log);
  }
}

}  // namespace
}  // namespace Testing
