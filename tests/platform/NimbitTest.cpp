/*
 * Checks the ring file from both ends: RingFile writes records, and Reader or the nimbit-dump
 * program reads them back from the same path. Counter writes records whose text follows from their
 * number, so wholeRecords() can tell a torn or mixed record without knowing what was written. The
 * files lie under /run, and one test mounts a small tmpfs there, which needs the rights to mount.
 */
#include <gmock/gmock.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "nimbit/Reader.h"
#include "nimbit/RingFile.h"

namespace Nimbit {
namespace {

using testing::ElementsAre;
using testing::MatchesRegex;

// One entry for each level from 0 to 9. Only the rings of levels 0 and 9 get room, and so little
// that a test can make them wrap quickly.
constexpr RingSizes smallRings = {2, 0, 0, 0, 0, 0, 0, 0, 0, 4};

// Writes records that can be checked by themselves: a number, then a padding that follows from it.
class Counter {
 public:
  explicit Counter(std::string_view fileName) : file_(RingFile::open(fileName, smallRings)) {}

  const std::string& path() const { return file_->path(); }
  // The number rises with each record, whichever ring it goes to. It thus stays equal to the
  // sequence in the record's header, which wholeRecords() relies on.
  void write(int level = 9) {
    file_->write(level, messageId_, {next_, padding(next_)});
    ++next_;
  }
  static std::string text(uint64_t number) {
    return "Counter:1 n\t" + std::to_string(number) + '\t' + padding(number);
  }

 private:
  // Gives 0 to 60 letters, so that records differ in length and content: number 100 gives 39 times
  // 'w'.
  static std::string padding(uint64_t number) {
    return std::string(number % 61, static_cast<char>('a' + number % 26));
  }

  std::unique_ptr<RingFile> file_;
  // Declared after file_, which its initializer uses. The 2 is the count of fields: the number and
  // the padding.
  MessageId messageId_ = file_->eventMessageId("Counter", 1, "n", 2);
  uint64_t next_ = 0;
};

std::vector<uint64_t> wholeRecords(const std::string& path) {
  std::vector<uint64_t> numbers;
  for (const Record& record : Reader(path).records()) {
    EXPECT_EQ(record.text, Counter::text(record.header.sequence));
    numbers.push_back(record.header.sequence);
  }
  return numbers;
}

void overwrite(const std::string& path, size_t offset, char byte) {
  // Opening for reading and writing keeps the rest of the file; opening for writing alone would
  // empty it.
  std::fstream(path, std::ios::in | std::ios::out).seekp(static_cast<std::streamoff>(offset)).put(byte);
}

TEST(RingFile, EachRingKeepsItsNewestRecords) {
  Counter counter("wrap.nmb");
  counter.write(0);
  for (int i = 1; i < 1000; ++i) counter.write();
  counter.write(0);

  const std::vector<uint64_t> numbers = wholeRecords(counter.path());
  ASSERT_GT(numbers.size(), 40U);
  ASSERT_LT(numbers.size(), 200U);
  EXPECT_EQ(numbers.front(), 0U);
  // The numbers run from 0 to 1000. Record 0 survives in the ring of level 0, and the others must
  // be the newest without a gap: with 101 records left, they are 901 to 1000 after the 0.
  for (size_t i = 1; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], 1001 - numbers.size() + i);
}

TEST(RingFile, ShowsOnlyWholeRecordsWhileWrittenAndAfterAKill) {
  for (int round = 0; round < 30; ++round) {
    Counter counter("killed.nmb");
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      // Ends the writer after a minute if the test itself is gone before it can kill it.
      alarm(60);
      for (;;) counter.write();
    }
    // Reads against the running writer until three readings have found records, and checks each
    // record found.
    for (int readings = 0; readings < 3;) readings += !wholeRecords(counter.path()).empty();
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);

    const std::vector<uint64_t> numbers = wholeRecords(counter.path());
    ASSERT_FALSE(numbers.empty());
    // One ring holds them all, so the kill may not leave a gap between its oldest and newest
    // record.
    EXPECT_EQ(numbers.back() - numbers.front() + 1, numbers.size());
  }
}

TEST(RingFile, CutsTextsToFitARecord) {
  const auto file = RingFile::open("long.nmb", smallRings);
  const std::string text(5000, 'x');
  file->write(9, file->eventMessageId("Long", 1, "", 6), {text, text, text, text, text, 42});
  const std::vector<Record> records = Reader(file->path()).records();
  ASSERT_EQ(records.size(), 1U);
  // The first text is cut to 255 bytes and the others to what room is left, but the number after
  // them must still fit.
  EXPECT_THAT(records[0].text, MatchesRegex("Long:1 \tx{255}\t[x\t]*\t42"));
}

TEST(RingFile, KeepsTheFileOfTheStartBefore) {
  Counter first("again-%d.nmb");
  first.write();
  const Counter second("again-%d.nmb");
  // The %d in the name becomes the process id, so both objects mean the same file. The second
  // moves the first's file to ".1" while that one still has it open.
  EXPECT_EQ(second.path(), "/run/again-" + std::to_string(getpid()) + ".nmb");
  EXPECT_THAT(wholeRecords(second.path()), ElementsAre());
  EXPECT_THAT(wholeRecords(second.path() + ".1"), ElementsAre(0));
}

TEST(RingFile, SurvivesAMissingFolderAndAFullDisk) {
  EXPECT_FALSE(RingFile::open("full/trace.nmb", smallRings));
  std::filesystem::create_directory("/run/full");
  ASSERT_EQ(mount("tmpfs", "/run/full", "tmpfs", 0, "size=64k"), 0);
  // The rings do not fit into 64 KB. This must show when the file is opened, not at a later write,
  // and no partial file may stay behind.
  EXPECT_FALSE(RingFile::open("full/trace.nmb", smallRings));
  EXPECT_TRUE(std::filesystem::is_empty("/run/full"));
  umount("/run/full");
  std::filesystem::remove("/run/full");
}

// The exit status, and what was printed on either stream.
std::pair<int, std::string> dump(const std::string& path) {
  const int status = std::system((ORVO_BIN_DIR "/nimbit-dump " + path + " >/run/dump.txt 2>&1").c_str());
  std::ostringstream output;
  output << std::ifstream("/run/dump.txt").rdbuf();
  // An end without an exit status becomes -1, so it cannot pass for the 2 of a refused file.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output.str()};
}

TEST(NimbitDump, EndsAnEventsLineWithItsFields) {
  const auto file = RingFile::open("events.nmb", smallRings);
  // An empty interface leaves an empty field, and the tab inside the text is written as an escape,
  // so it cannot be mistaken for the start of another field.
  file->write(9, file->eventMessageId("Monitor", 100, "0", 4), {10, Lanx::IntfId(), "a\tb", "removed"});
  const auto [status, output] = dump(file->path());
  EXPECT_EQ(status, 0);
  EXPECT_THAT(output, MatchesRegex("20[-0-9T:.]+Z 9 Monitor:100 0\t10\t\ta.x09b\tremoved\n"));
}

TEST(NimbitDump, RefusesADamagedFileInOneLine) {
  constexpr size_t record = blocksOffset + offsetof(Block, bytes);
  // Each offset lies in a different part of the file, from its header through the block to the
  // fields of the first record.
  const size_t damagedBytes[] = {
      offsetof(FileHeader, magic),
      offsetof(FileHeader, blockCounts) + 3,
      offsetof(FileHeader, messageBytesUsed) + 3,
      blocksOffset + 1,
      record + offsetof(RecordHeader, messageId),
      record + sizeof(RecordHeader),       // The number's kind.
      record + sizeof(RecordHeader) + 10,  // The padding's length.
  };
  for (const size_t offset : damagedBytes) {
    // A new file for each offset, so that only one byte is wrong. The record of level 0 lands in
    // the first block, where the record offsets above expect it.
    Counter counter("damaged.nmb");
    counter.write(0);
    overwrite(counter.path(), offset, '\xff');
    EXPECT_THAT(dump(counter.path()),
                testing::Pair(2, MatchesRegex("nimbit-dump: /run/damaged.nmb: [^\n]+\n")))
        << offset;
  }
  for (const char* path : {"/run/absent.nmb", "/run", "/dev/null"}) EXPECT_EQ(dump(path).first, 2) << path;
}

}  // namespace
}  // namespace Nimbit
