/*
 * Starts the host with a state file, ends it in some rough way and starts it again on the same
 * file to see what survived. firstStart() brings the boot file, while restart() has the state file
 * alone, so whatever it serves was loaded from there. Between them the tests hold the host to
 * three rules: an answered patch is on file, a start rewrites the file compactly, and a start that
 * fails leaves the old content as it was.
 */
#include <gmock/gmock.h>
#include <sys/mount.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "support/HostProcess.h"

namespace Testing {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// The answer to an accepted patch; a refused one has an @error instead.
const Json applied = Json::object();

PatchText detail(const std::string& text) { return cli(Json{{"sourceDetail", text}}); }

class StateFile : public testing::Test {
 protected:
  HostProcess firstStart() { return HostProcess({"--state", state, dir.cliBootFile()}); }
  HostProcess restart() { return HostProcess({"--state", state}); }

  TempDir dir;
  // Not const, because the full-disk test points it to another place before starting a host.
  std::string state = dir / "state";
};

TEST_F(StateFile, HoldsEveryAnsweredPatchAndTheOutputsAfterAKill) {
  // Ethernet2 is removed and made again after a status refers to it. The reference must stay empty
  // after loading too, not attach itself to the successor under the same name. VLAN 20 must
  // likewise stay removed.
  const char* const patches[] = {
      R"({"bridging/input/config/cli": {"vlanConfig": {"10": {"configuredName": "é\n"}, "20": {}}}})",
      R"({"interface/config/all": {"intfConfig": {"Ethernet1": {}, "Ethernet2": {}}}})",
      R"({"interface/status/all": {"intfStatus": {
          "Ethernet1": {"intfConfig": {"@ref": ["interface/config/all", "intfConfig", "Ethernet1"]}},
          "Ethernet2": {"intfConfig": {"@ref": ["interface/config/all", "intfConfig", "Ethernet2"]}}}}})",
      R"({"hardware/phy/status/generic/all": {"phyStatus": {"p": {"intfStatus":
          {"@ref": ["interface/status/eth/phy/all", "intfStatus", "Ethernet1"]}}}},
          "interface/status/eth/phy/all": {"intfStatus": {"Ethernet1": {}}}})",
      R"({"interface/config/all": {"intfConfig": {"Ethernet2": null}}})",
      R"({"interface/config/all": {"intfConfig": {"Ethernet2": {"mtu": 9000}}}})",
      R"({"bridging/input/config/cli": {"vlanConfig": {"20": null}}})",
  };
  const auto everything = [](HostProcess& host) {
    return Json{host.get("bridging"), host.get("interface"), host.get("hardware")};
  };
  HostProcess host = firstStart();
  for (const char* patch : patches) ASSERT_EQ(host.request(patch), applied) << patch;
  host.settle();
  const Json before = everything(host);
  host.kill(SIGKILL);

  // A standby agent rebuilds no output. The first start reads changes, the second the compact form.
  const std::string standby = dir.write("standby", R"({"redundancy/status": {"protocol": 3, "mode": 1}})");
  for (int start = 0; start < 2; ++start) {
    HostProcess next({"--state", state, standby});
    // The diff of equal documents is an empty array, and a failure prints just what differs.
    EXPECT_EQ(Json::diff(before, everything(next)), Json::array());
  }
}

TEST_F(StateFile, LoadsWhereverAKillFalls) {
  ASSERT_EQ(firstStart().finish(), 0);
  for (const int answered : {1, 30, 200}) {
    HostProcess host = restart();
    std::string burst;
    // Each patch writes its own number, so the value found later tells how far the file got.
    for (int i = 1; i <= 400; ++i) burst += Json{{cliPath, {{"hostAgingTime", i}}}}.dump() + '\n';
    host.sendBytes(burst);
    for (int i = 0; i < answered; ++i) ASSERT_EQ(host.nextAnswer(), applied);
    host.kill(SIGKILL);
    // More than was answered is fine, as the host may have saved patches whose answers were not
    // read yet. After 30 answers a value of 57 passes and 29 fails.
    EXPECT_GE(restart().get({cliPath, "hostAgingTime"}), answered);
  }
}

TEST_F(StateFile, HoldsTheWriteThatEndsTheProcess) {
  HostProcess host({"--state", state, "--log", dir / "log", dir.cliBootFile(),
                    dir.write("standby", R"({"redundancy/status": {"protocol": 3, "mode": 1}})")});
  // The host ends with status 0 before it answers this patch, yet the second path in it must be
  // found in the state file afterwards.
  host.sendBytes(
      R"({"redundancy/status": {"mode": 5}, "bridging/config": {"defaultSwitchportMode": "routed"}})"
      "\n");
  EXPECT_EQ(host.nextAnswer(), std::nullopt);
  EXPECT_EQ(host.wait(), 0);
  EXPECT_THAT(fileText(dir / "log"), HasSubstr("switchIntfConfigPriority"));
  EXPECT_EQ(restart().get({"bridging/config", "defaultSwitchportMode"}), "routed");
}

TEST_F(StateFile, IsRewrittenCompactlyInPlace) {
  // The host is given a link, so rewriting has to reach the file behind it: a new file put in
  // place of the link, or one with default permissions, would fail the checks below.
  fs::create_symlink(dir.write("real", ""), state);
  fs::permissions(state, fs::perms::owner_read | fs::perms::owner_write);
  HostProcess host = firstStart();
  for (const char* text : {"first", "second"}) host.request(detail(text));
  ASSERT_EQ(host.finish(), 0);
  // While running, the host adds changes to the file, so the replaced value is still in it. The
  // next start keeps the current value alone.
  ASSERT_THAT(fileText(state), HasSubstr("first"));

  ASSERT_EQ(restart().finish(), 0);
  EXPECT_THAT(fileText(state), testing::AllOf(HasSubstr("second"), testing::Not(HasSubstr("first"))));
  EXPECT_TRUE(fs::is_symlink(state));
  EXPECT_EQ(fs::status(state).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(StateFile, DropsATornLastLine) {
  ASSERT_EQ(firstStart().finish(), 0);
  // Ends inside a string and without a newline, like a write cut short by a kill.
  dir.write("state", fileText(state) + R"({"bridging/input/config/cli":{"sourceDetail":"to)");
  HostProcess host = restart();
  EXPECT_EQ(host.get({cliPath, "sourceDetail"}), "");
  EXPECT_EQ(host.finish(), 0);
  // Starts once more, because the file left by the first restart must load as well.
  EXPECT_EQ(restart().finish(), 0);
}

TEST_F(StateFile, IsLeftUntouchedByAStartThatIsRefused) {
  const std::string good = Json{{cliPath, {{"@type", "Bridging::Input::CliConfig"}}}}.dump() + '\n';
  // Only an unfinished last line is forgiven. A broken line with others after it is refused, and
  // so is a complete last line with an unknown path. In the third case the boot file fails at the
  // 1, the fifth character of its second line. The fourth boot file removes the only "cli" source.
  const struct {
    std::string state;
    const char* boot;
    const char* reason;
  } cases[] = {
      {good + "{\"bridging/con\n" + good, "{}", "state: line 2: column"},
      {good + good + "{\"no/such\": {}}\n", "{}", "state: line 3: no/such: unknown path"},
      {good + good, "{\n\"a\" 1}", "boot: line 2, column 5"},
      {good + good, R"({"bridging/input/config/cli": null})", R"(add {"bridging/input/config/cli")"},
  };
  for (const auto& [text, boot, reason] : cases) {
    HostProcess host(
        {"--state", dir.write("state", text), "--log", dir.write("log", "old"), dir.write("boot", boot)});
    EXPECT_EQ(host.finish(), 2);
    EXPECT_THAT(host.errors(), HasSubstr(reason));
    EXPECT_EQ(std::ranges::count(host.errors(), '\n'), 1);
    EXPECT_EQ(fileText(state), text);
    // The old log must survive too, so it may not be emptied before the start has succeeded.
    EXPECT_EQ(fileText(dir / "log"), "old");
    // State, log and boot file: no draft is left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 3);
  }
}

TEST_F(StateFile, OnAFullDiskRefusesThePatchAndKeepsTheOnesBefore) {
  const std::string disk = dir / "disk";
  fs::create_directory(disk);
  ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k"), 0);
  state = disk + "/state";
  HostProcess host = firstStart();
  EXPECT_EQ(host.request(detail("saved")), applied);
  // 100000 bytes cannot fit on a disk of 64 KiB. The host refuses the patch and then ends by
  // itself, hence wait() and not finish().
  EXPECT_THAT(host.request(detail(std::string(100000, 'x'))).value("@error", ""), HasSubstr("No space left"));
  EXPECT_EQ(host.wait(), 2);

  const std::string full = fileText(state);
  // The disk is still full, so the compact rewrite has no room, and the start must fail without
  // harming the file it read.
  HostProcess withoutRoom = restart();
  EXPECT_EQ(withoutRoom.finish(), 2);
  EXPECT_THAT(withoutRoom.errors(), HasSubstr("cannot save the state: No space left"));
  EXPECT_TRUE(fileText(state) == full);
  // Detaches the disk even if something on it is still open.
  umount2(disk.c_str(), MNT_DETACH);

  state = dir.write("state", full);
  EXPECT_EQ(restart().get({cliPath, "sourceDetail"}), "saved");
}

TEST_F(StateFile, KeepsWhatWasAnsweredWhenTheDiskUnderTheLogFillsUp) {
  const std::string disk = dir / "disk";
  fs::create_directory(disk);
  ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k"), 0);
  HostProcess host({"--state", state, "--log", disk + "/log", dir.cliBootFile()});
  EXPECT_EQ(host.request(detail("saved")), applied);
  const Json longName = {{"vlanConfig", {{"10", {{"configuredName", std::string(100000, 'x')}}}}}};
  // Sent without asking for an answer, since the failing log may end the host first. What counts
  // is that the patch answered before it is kept, the state file being on another disk.
  host.sendBytes(Json{{cliPath, longName}}.dump() + '\n');
  EXPECT_EQ(host.finish(), 2);
  EXPECT_THAT(host.errors(), HasSubstr("cannot write the attribute log: No space left"));
  umount2(disk.c_str(), MNT_DETACH);
  EXPECT_EQ(restart().get({cliPath, "sourceDetail"}), "saved");
}

}  // namespace
}  // namespace Testing
