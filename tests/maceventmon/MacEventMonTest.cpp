/*
 * Checks how changes to the learned hosts of the bridging status become numbered records in a
 * table file and a count in the status. The MacEvents tests and KilledBursts send JSON patches to
 * a separate host process and read its files with nimbit-dump, so they can kill it and start it
 * again on the same folder. The later tests run a Switch or the bare state machine inside the test
 * process. Numbers carry on from one start to the next, so a test that expects them to begin at 0
 * needs a folder without earlier table files.
 */
#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <sstream>

#include "agent/Agent.h"
#include "maceventmon/MacEventMonSm.h"
#include "nimbit/RingFile.h"
#include "support/HostProcess.h"
#include "support/Random.h"

namespace Testing {
namespace {

using testing::ElementsAre;

const char* const statusPath = "eventMon/mac/status";

// The argument is spliced in as JSON text, so a key with the value null passes through and removes
// that FDB.
PatchText fdbs(const PatchText& byFid) {
  return at("Quill/bridging/status", R"({"fdbStatus":)" + byFid.text + "}");
}
// Puts the hosts into FDB 10, which is why the expected records begin with "10".
PatchText hosts(const PatchText& byAddress) {
  return fdbs(R"({"10": {"learnedHost":)" + byAddress.text + "}}");
}
PatchText table(const std::string& config) {
  return at("eventMon/config", R"({"table": {"mac":)" + config + "}}");
}
const PatchText enable = table(R"({"enabled": true})");

// The low 16 bits of the number fill the last two bytes: 258 gives 02:00:00:00:01:02. Numbers from
// 0 to 65535 give distinct addresses, and the fixed width makes their texts sort as the numbers
// do.
std::string address(int number) {
  char text[sizeof "02:00:00:00:00:00"];
  std::snprintf(text, sizeof text, "02:00:00:00:%02x:%02x", number >> 8 & 0xff, number & 0xff);
  return text;
}

PatchText learn(int first, int count = 1) {
  Json learned;
  for (int number = first; number < first + count; ++number) learned[address(number)]["intf"] = "Ethernet1";
  return hosts(learned);
}

// Matches a host sent by learn(), on the same FDB and interface. The sequence comes last, where
// numberOf() looks for it.
std::string learnedRecord(int number, int sequence) {
  return "10\t" + address(number) + "\tEthernet1\tlearned\tadded\t" + std::to_string(sequence);
}

// The fields of each record of a table file, as nimbit-dump prints them; none if there is no such file.
std::vector<std::string> recordsIn(const std::string& path) {
  std::vector<std::string> fields;
  if (!std::filesystem::exists(path)) return fields;
  const std::string dump = path + ".dump";
  // The dump goes through a file beside the table, as system() hands back only an exit status.
  EXPECT_EQ(std::system((ORVO_BIN_DIR "/nimbit-dump " + path + " >" + dump).c_str()), 0);
  std::istringstream lines(fileText(dump));
  // Drops the text up to the first tab, which holds the time, level and message name, so that the
  // tests compare only the fields. A line without a tab would be kept whole, as npos + 1 is 0.
  for (std::string line; std::getline(lines, line);) fields.push_back(line.substr(line.find('\t') + 1));
  std::filesystem::remove(dump);
  return fields;
}

// The switches of one process share the folder of the table's files: a fresh start finds none there.
void removeTableFiles() {
  // The file of the start before has to go too: records in either file can raise the number at
  // which a new start begins.
  const std::string path = Nimbit::RingFile::pathOf("eventMon-mac.nmb");
  std::filesystem::remove(path);
  std::filesystem::remove(Nimbit::RingFile::earlierPathOf(path));
}

// A record's number ends it.
int64_t numberOf(const std::string& record) { return std::stoll(record.substr(record.rfind('\t') + 1)); }

// Each test gets a fresh folder and a host process that already runs when its body begins.
class MacEvents : public testing::Test {
 protected:
  MacEvents() { start(); }

  // A second call replaces the process but keeps the folder, so the new host finds the state and
  // the table files that the last one left. NIMBITDIR makes the host put its table files into this
  // folder.
  void start() {
    host_.emplace(std::vector<std::string>{"--state", dir_ / "state", dir_.cliBootFile()},
                  "export NIMBITDIR=" + dir_.path());
  }

  // The host answers an accepted patch with an empty object. A failed ASSERT leaves only this
  // helper, so the test is marked as failed but runs on.
  void send(const PatchText& patch) { ASSERT_EQ(host_->request(patch), Json::object()) << patch.text; }

  // The suffix ".1" picks the file of the start before. The file must exist, as recordsIn() would
  // report a missing one as having no records, just like an empty one.
  std::vector<std::string> records(const std::string& suffix = "") const {
    EXPECT_TRUE(std::filesystem::exists(tableFile_ + suffix));
    return recordsIn(tableFile_ + suffix);
  }

  // Declared before the members that depend on it: tableFile_ is built from its path, and the host
  // process is destroyed before the folder object is.
  TempDir dir_;
  const std::string tableFile_ = dir_ / "eventMon-mac.nmb";
  std::optional<HostProcess> host_;
};

TEST_F(MacEvents, RecordsLearnedMovedAndRemovedHostsInSequence) {
  send(enable);
  send(learn(1));
  // Learning the same host on the same interface again changes nothing and must add no record.
  send(learn(1));
  send(hosts(R"({"02:00:00:00:00:01": {"intf": "Port-Channel7", "entryType": "static"}})"));
  send(hosts(R"({"02:00:00:00:00:01": null})"));

  // A move is recorded as another "added" with the new interface and entry type, while a removal
  // leaves those two fields empty.
  EXPECT_THAT(records(), ElementsAre("10\t02:00:00:00:00:01\tEthernet1\tlearned\tadded\t0",
                                     "10\t02:00:00:00:00:01\tPort-Channel7\tstatic\tadded\t1",
                                     "10\t02:00:00:00:00:01\t\t\tremoved\t2"));
  // The count is the number that the next record will get: after 0, 1 and 2 it is 3.
  EXPECT_EQ(host_->get({statusPath, "count"}), 3);
}

// The two hosts learned before the table is enabled leave no "added" records, as number 0 is
// already a removal. Removing the whole FDB gives one record for each of its hosts, and host 1
// then counts as newly added.
TEST_F(MacEvents, RecordsTheHostsOfARemovedFdbAsRemoved) {
  send(learn(1, 2));
  send(enable);
  send(fdbs(R"({"10": null})"));
  send(learn(1));

  EXPECT_THAT(records(), ElementsAre("10\t02:00:00:00:00:01\t\t\tremoved\t0",
                                     "10\t02:00:00:00:00:02\t\t\tremoved\t1", learnedRecord(1, 2)));
}

TEST_F(MacEvents, RecordsOnlyWhileTheTableIsEnabled) {
  // Enabling another table must not create the file of this one.
  send(at("eventMon/config", R"({"table": {"arp": {"enabled": true}}})"));
  send(learn(1));
  EXPECT_FALSE(std::filesystem::exists(tableFile_));

  // Each patch learns a new host: 2 and 4 while the table is on, 3 and 5 while it is off. Hosts 2
  // and 4 get the numbers 0 and 1, so what is learned while off takes no number. The table is
  // turned off once by the flag and once by removing its entry.
  int number = 2;
  for (const char* off : {R"({"enabled": false})", "null"}) {
    send(enable);
    send(learn(number++));
    send(table(off));
    send(learn(number++));
  }
  EXPECT_THAT(records(), ElementsAre(learnedRecord(2, 0), learnedRecord(4, 1)));
}

TEST_F(MacEvents, KeepsTheNewestRecordsThroughAWrapAndAKill) {
  constexpr int total = 9000;
  send(enable);
  send(learn(0, total));
  host_->kill(SIGKILL);

  const auto kept = records();
  // Fewer than total proves that the ring has wrapped, and the lower bound that it still keeps a
  // long history.
  ASSERT_THAT(kept.size(), testing::AllOf(testing::Gt(5000U), testing::Lt(size_t{total})));
  // What is left must be the newest records without a gap: if 7000 are kept, they run from 2000 to
  // 8999. Host n has sequence n here, so one number checks both.
  int number = total - static_cast<int>(kept.size());
  for (const std::string& record : kept) {
    ASSERT_EQ(record, learnedRecord(number, number));
    ++number;
  }
}

// The restarted host is not told to enable the table again, and it knows hosts 1 and 2 without
// recording them anew. That it knows them shows in the removal of host 1. The numbers go on at 2
// in a new file, while the old one is kept with the suffix ".1".
TEST_F(MacEvents, GoesOnCountingAfterARestartWithoutRepeatingHosts) {
  send(enable);
  send(learn(1, 2));
  host_->kill(SIGKILL);
  start();
  send(learn(3));
  send(hosts(R"({"02:00:00:00:00:01": null})"));

  EXPECT_THAT(records(".1"), ElementsAre(learnedRecord(1, 0), learnedRecord(2, 1)));
  EXPECT_THAT(records(), ElementsAre(learnedRecord(3, 2), "10\t02:00:00:00:00:01\t\t\tremoved\t3"));
}

// A host that learns bursts of addresses and is ended by kill -9 or SIGTERM at random moments, in a burst or
// in the start after it, and then started again on its state file.
class KilledBursts {
 public:
  // The seed fixes the sizes, signals and delays, but where in the host's work a signal lands
  // still depends on timing.
  explicit KilledBursts(unsigned seed) : random_(seed) {}

  void killInABurst() {
    // The ring holds some 7,000 records: often it has wrapped already.
    if (random_.oneIn(3)) {
      // This request waits for its answer, so the burst has been dealt with before the next one is
      // sent.
      ASSERT_EQ(host_->request(burst(7000 + random_.below(7000))), Json::object());
    }
    // No answer is awaited, so that the signal can land while the host is at work. The newline
    // ends the request.
    host_->sendBytes(burst(2000 + random_.below(28000)) + '\n');
    constexpr useconds_t soonest = 10'000;
    constexpr useconds_t latest = 160'000;
    usleep(soonest + random_.below(latest - soonest));
    kill();
  }

  // Starts a host that stays, after none, one or several that are ended during their start. The
  // one that stays must offer a count above every number read so far from the files.
  void start() {
    const std::vector<std::string> arguments = {"--state", dir_ / "state", dir_.cliBootFile()};
    while (random_.oneIn(4)) {
      // Somewhere in the start: before, while or after it opens the table's file.
      host_.emplace(arguments, "export NIMBITDIR=" + dir_.path());
      constexpr useconds_t longestStart = 40'000;
      usleep(random_.below(longestStart));
      kill();
      ++killsInAStart_;
    }
    host_.emplace(arguments, "export NIMBITDIR=" + dir_.path());
    ASSERT_EQ(host_->request(enable), Json::object());
    const Json count = host_->get({statusPath, "count"});
    // highest_ is -1 until a record is read, so a missing count, taken as 0, passes at first.
    // After a record numbered 41 the count must be at least 42.
    ASSERT_GT(count.is_null() ? 0 : count.get<int64_t>(), highest_) << "the count repeats a recorded number";
    // The first record of the new file gets this number; checkNewRecords() uses it to see whether
    // the ring has wrapped.
    firstOfFile_ = count.is_null() ? 0 : count.get<int64_t>();
  }

  static void report() {
    std::cerr << kills_ << " kills, " << killsInAStart_ << " of them in a start, " << wraps_
              << " with a wrapped ring\n";
  }

 private:
  // Hosts learned, moved or removed, in one patch on one line. The text is made by hand, as the test's own
  // code is slow where it is emulated.
  std::string burst(int size) {
    // The size must be at least 1, as the opening brace comes with the first address, and at most
    // this count, past which addresses would repeat as keys of one object.
    constexpr int addressCount = 30000;
    constexpr int stride = 7919;  // Shares no factor with the count: every address comes once.
    const int first = random_.below(addressCount);
    std::string learned;
    for (int index = 0; index < size; ++index) {
      // Walks through the addresses in scattered order: from 5 it goes to 7924, 15843, 23762 and
      // then 1681. The product stays below 240 million and so fits an int.
      const int number = (first + index * stride) % addressCount;
      learned += (learned.empty() ? "{\"" : ",\"") + address(number) + "\":";
      learned += random_.oneIn(4) ? "null" : R"({"intf":"Ethernet)" + std::to_string(1 + number % 4) + "\"}";
    }
    std::string line = hosts(learned + "}").text;
    // A newline would end the request early, while a blank between JSON tokens changes nothing.
    std::ranges::replace(line, '\n', ' ');
    return line;
  }

  // The check follows each kill, so that a file is read before later starts move it aside.
  void kill() {
    host_->kill(random_.flag() ? SIGKILL : SIGTERM);
    ++kills_;
    checkNewRecords();
  }

  // The records of the file that the host had open are numbered past those of every earlier file.
  void checkNewRecords() {
    struct stat file {};
    // A host ended before it opened its table leaves the former file in place. Its inode number
    // shows that it was checked already; checking it again would fail, as its numbers are not
    // above highest_.
    if (stat(tableFile_.c_str(), &file) != 0 || file.st_ino == checkedFile_) return;
    checkedFile_ = file.st_ino;
    const std::vector<std::string> records = recordsIn(tableFile_);
    if (records.empty()) return;
    // If the file was begun at 100 and its oldest record is now 2500, the records between were
    // overwritten.
    if (numberOf(records.front()) > firstOfFile_) ++wraps_;
    for (const std::string& record : records) {
      // Numbers must rise within a file as well as from file to file, but gaps are allowed.
      ASSERT_GT(numberOf(record), highest_) << record;
      highest_ = numberOf(record);
    }
  }

  TempDir dir_;
  const std::string tableFile_ = dir_ / "eventMon-mac.nmb";
  Random random_;
  std::optional<HostProcess> host_;
  // One below the first possible number, so that record 0 passes the check.
  int64_t highest_ = -1;
  int64_t firstOfFile_ = 0;
  ino_t checkedFile_ = 0;
  // Static, so that report() gives the totals over the objects of all seeds.
  static inline int kills_ = 0;
  static inline int killsInAStart_ = 0;
  static inline int wraps_ = 0;
};

TEST(MacEventNumbers, NeverRepeatAfterAKillAtAnyMoment) {
  constexpr int bursts = 10;
  for (const unsigned seed : seeds(3)) {
    KilledBursts killed(seed);
    for (int burst = 0; burst < bursts; ++burst) {
      // An ASSERT inside the helper ends only the helper; this macro ends the test as well and
      // names the seed to repeat.
      ASSERT_NO_FATAL_FAILURE(killed.start()) << "seed " << seed;
      ASSERT_NO_FATAL_FAILURE(killed.killInABurst()) << "seed " << seed;
    }
  }
  KilledBursts::report();
}

// A folder in the place of the table file makes opening it fail. Host 1 is counted all the same,
// so host 2 gets number 1. Opening is tried when the table is enabled, hence the switch off and on
// once the folder is gone.
TEST_F(MacEvents, CountsWhileItsFileCannotBeOpenedAndTriesAgainWhenEnabledAgain) {
  std::filesystem::create_directory(tableFile_);
  send(enable);
  send(learn(1));
  std::filesystem::remove(tableFile_);
  send(table(R"({"enabled": false})"));
  send(enable);
  send(learn(2));

  EXPECT_THAT(records(), ElementsAre(learnedRecord(2, 1)));
}

TEST(MacEventMon, AdvancesTheCleanupEpochAtEachMultipleOfTheThreshold) {
  const struct {
    bool foreverLog;
    // With a threshold of 3, ten records pass 3, 6 and 9 and give epoch 3. Without
    // foreverLogEnabled, or with a threshold of 0, the epoch stays 0.
    int threshold, records, epoch;
  } cases[] = {{true, 3, 2, 0}, {true, 3, 3, 1}, {true, 3, 10, 3}, {false, 3, 10, 0}, {true, 0, 10, 0}};

  for (const auto& row : cases) {
    const Json mac{{"enabled", true}, {"foreverLogsCleanupThreshold", row.threshold}};
    // Records left by the row before would raise the count at which this one starts.
    removeTableFiles();
    Switch sw(at("eventMon/config", Json{{"foreverLogEnabled", row.foreverLog}, {"table", {{"mac", mac}}}}));
    sw.patch(learn(0, row.records));
    EXPECT_EQ(sw.get(statusPath), (Json{{"count", row.records}, {"foreverLogsCleanupEpoch", row.epoch}}))
        << mac;
  }
}

// A state may have been saved before or after the last records were written, so a start must take
// whichever is further on. With the state {1, 0} and records 0 to 2, the count becomes 3 and
// passes one multiple of 2, so the epoch becomes 1. In the last row the records are numbered last
// - 1, last, 0 and 1; from the saved count the new one passes 0 and 2, hence epoch 2.
TEST(MacEventMon, CountsOnPastTheNewestRecordOfTheFilesBefore) {
  constexpr uint32_t last = std::numeric_limits<uint32_t>::max();
  const struct {
    const char* name;
    uint32_t countBefore;
    int records;
    Json saved;
    int starts;
    Json after;
  } cases[] = {
      // name, count before the records, records, count and epoch saved, starts, count and epoch after them
      {"a state saved before the last records", 0, 3, {1, 0}, 1, {3, 1}},
      {"a state saved after them", 0, 3, {3, 1}, 1, {3, 1}},
      {"a state ahead of the records", 0, 3, {10, 5}, 1, {10, 5}},
      {"an empty file in front of the records", 0, 3, {1, 0}, 2, {3, 1}},
      {"a count that wrapped around", last - 1, 4, {last, 0}, 1, {2, 2}},
  };
  const auto status = [](const Json& countAndEpoch) {
    return Json{{"count", countAndEpoch[0]}, {"foreverLogsCleanupEpoch", countAndEpoch[1]}};
  };
  const Json cleanupEvery2 = {{"foreverLogEnabled", true},
                              {"table", {{"mac", {{"enabled", true}, {"foreverLogsCleanupThreshold", 2}}}}}};
  for (const auto& row : cases) {
    removeTableFiles();
    Switch sw(Json{{statusPath, {{"count", row.countBefore}}}, {"eventMon/config", cleanupEvery2}});
    sw.patch(learn(0, row.records));
    // Lays the saved state over the switch's own at each start. With two starts, the first leaves
    // an empty file in front, and the second must find the records in the file before it.
    for (int start = 0; start < row.starts; ++start) sw.restart(at(statusPath, status(row.saved)));
    EXPECT_EQ(sw.get(statusPath), status(row.after)) << row.name;
  }
}

TEST(MacEventMon, CountsWithoutAHandle) {
  const auto status = Vek::make<Bridging::Status>("");
  const auto config = Vek::make<EventMon::Config>("");
  const auto tableStatus = Vek::make<EventMon::TableStatus>("");
  // Without a handle nothing can be written, yet the count must rise.
  const auto machine =
      MacEventMon::macEventMonSmFactory(nullptr, status, config->tableIs("mac"), config, tableStatus);

  status->fdbStatusIs(10)->learnedHostIs(Lanx::EthAddr("02:00:00:00:00:01"), {});
  EXPECT_EQ(tableStatus->count(), 1U);
}

// The first status holds one host and the second two, in different FDBs. A count of 2 after the
// change means that neither the host already there at the beginning nor its loss was counted.
TEST(MacEventMon, FollowsTheFdbsOfABridgingStatusThatReplacesItsOwn) {
  const auto first = Vek::make<Bridging::Status>("");
  const auto second = Vek::make<Bridging::Status>("");
  first->fdbStatusIs(10)->learnedHostIs(Lanx::EthAddr(address(1)), {});
  second->fdbStatusIs(10)->learnedHostIs(Lanx::EthAddr(address(2)), {});
  second->fdbStatusIs(20)->learnedHostIs(Lanx::EthAddr(address(3)), {});
  const auto config = Vek::make<EventMon::Config>("");
  const auto tableStatus = Vek::make<EventMon::TableStatus>("");
  const auto machine =
      MacEventMon::macEventMonSmFactory(nullptr, first, config->tableIs("mac"), config, tableStatus);

  // Every host of the new status is recorded as added, and only the new status is watched from then on.
  machine->bridgingStatusIs(second);
  EXPECT_EQ(tableStatus->count(), 2U);
  first->fdbStatus(10)->learnedHostIs(Lanx::EthAddr(address(4)), {});
  EXPECT_EQ(tableStatus->count(), 2U);
  second->fdbStatus(20)->learnedHostIs(Lanx::EthAddr(address(4)), {});
  EXPECT_EQ(tableStatus->count(), 3U);
}

TEST(SharedMemory, IsMountedOnlyByAStartInTheActiveMode) {
  removeTableFiles();
  Switch sw(at("redundancy/status", R"({"protocol": "stateful", "mode": "standby"})"));
  sw.patch(enable);
  // Becoming active while running is not enough: the count stays 0 although the table is enabled
  // and a host is learned. Only the restart, which finds the mode active, brings the mounts, and
  // then host 2 alone is counted.
  sw.patch(at("redundancy/status", R"({"mode": "active"})"));
  sw.patch(learn(1));
  EXPECT_EQ(sw.get(statusPath, "count"), 0);
  EXPECT_EQ(sw.get("interface/status/subintf", "intfCounterDir"), nullptr);

  sw.restart();
  sw.patch(learn(2));
  EXPECT_EQ(sw.get(statusPath, "count"), 1);
  EXPECT_NE(sw.get("interface/status/subintf", "intfCounterDir"), nullptr);
  EXPECT_EQ(sw.get("interface/status/subintf", "intfCounterDirPath"),
            "/switch/Quill/interface/counter/subintf/current");
}

TEST(SharedMemory, CarriesNoFdbIntoTheNextAgentOfAProcess) {
  // This Switch is destroyed at the end of the statement, so the next one starts in the same
  // process after it. An FDB left behind in shared state would show there.
  EXPECT_EQ(Switch(learn(1)).agent().bridgingStatus()->fdbStatus().size(), 1U);
  EXPECT_EQ(Switch().agent().bridgingStatus()->fdbStatus().size(), 0U);
}

}  // namespace
}  // namespace Testing
