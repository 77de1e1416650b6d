#include "nimbit/Reader.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "vek/Diagnostics.h"
#include "vek/TraceValue.h"

namespace Nimbit {
namespace {

using Kind = Vek::TraceValue::Kind;

// Takes the records of one block apart.
class BlockParser {
 public:
  explicit BlockParser(const Block& block) : rest_(block.bytes.data(), block.bytes.size()) {
    rest_ = take(block.used);
  }

  bool done() const { return rest_.empty(); }

  Record record(int level, const std::vector<std::string>& formats) {
    Record record{take<RecordHeader>(), level, {}};
    if (record.header.messageId >= formats.size()) throw ReadError("damaged: a record has no message");
    for (const char c : formats[record.header.messageId]) {
      if (c == valueMark) {
        Vek::appendPrintable(record.text, valueText());
      } else if (c == '\t') {
        record.text += c;
      } else {
        Vek::appendPrintable(record.text, {&c, 1});
      }
    }
    return record;
  }

 private:
  std::string valueText() {
    const auto kind = take<Kind>();
    if (kind < Kind::text || kind > Kind::lastStored) throw ReadError("damaged: a value of unknown kind");
    if (kind == Kind::text) return std::string(take(take<uint8_t>()));
    std::string text;
    Vek::TraceValue(kind, take<uint64_t>()).appendTo(text);
    return text;
  }

  std::string_view take(size_t size) {
    if (size > rest_.size()) throw ReadError("damaged: a record overruns its block");
    return std::exchange(rest_, rest_.substr(size)).substr(0, size);
  }

  template <class T>
  T take() {
    T value;
    std::memcpy(&value, take(sizeof value).data(), sizeof value);
    return value;
  }

  std::string_view rest_;
};

}  // namespace

std::string Record::line() const {
  const auto seconds = static_cast<time_t>(header.seconds);
  tm calendar{};
  char time[32];
  std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%S", ::gmtime_r(&seconds, &calendar));
  char start[64];
  std::snprintf(start, sizeof start, "%s.%03dZ %d ", time, header.milliseconds, level);
  return start + text;
}

Reader::Reader(const std::string& path) : file_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
  if (!file_) throw ReadError(std::strerror(errno));
}

std::vector<Record> Reader::records() const {
  const RingSizes blockCounts = header().blockCounts;
  std::vector<std::pair<int, Block>> blocks;
  uint64_t offset = blocksOffset;
  for (size_t level = 0; level < ringCount; ++level) {
    for (uint32_t index = 0; index < blockCounts[level]; ++index, offset += sizeof(Block)) {
      if (const Block block = steadyBlock(offset); block.used != 0) blocks.emplace_back(level, block);
    }
  }

  // Read last, so that they cover every record of a writer that is still running.
  const std::vector<std::string> knownFormats = formats();
  std::vector<Record> records;
  for (const auto& [level, block] : blocks) {
    for (BlockParser parser(block); !parser.done();) records.push_back(parser.record(level, knownFormats));
  }
  std::sort(records.begin(), records.end(),
            [](const Record& a, const Record& b) { return a.header.sequence < b.header.sequence; });
  return records;
}

void Reader::read(void* out, size_t size, uint64_t offset) const {
  const ssize_t got = ::pread64(file_.get(), out, size, static_cast<off64_t>(offset));
  if (got < 0) throw ReadError(std::strerror(errno));
  if (static_cast<size_t>(got) == size) return;
  throw ReadError(offset == 0 ? "not a fast-trace file" : "damaged: the file is cut short");
}

FileHeader Reader::header() const {
  FileHeader header{};
  read(&header, sizeof header, 0);
  if (header.magic != fileMagic) throw ReadError("not a fast-trace file");
  return header;
}

// A block that reads the same twice running was not caught half written.
Block Reader::steadyBlock(uint64_t offset) const {
  constexpr int maxAttempts = 100;
  Block block{};
  for (int attempt = 0; attempt < maxAttempts; ++attempt) {
    const Block before = block;
    read(&block, sizeof block, offset);
    if (block == before) return block;
  }
  return {};
}

std::vector<std::string> Reader::formats() const {
  const size_t size = header().messageBytesUsed;
  if (size > messageCapacity) throw ReadError("damaged: the messages overrun their space");
  std::string bytes(size, '\0');
  read(bytes.data(), size, messagesOffset);
  std::vector<std::string> formats;
  for (size_t at = 0; at < size; at += formats.back().size() + 1) formats.emplace_back(bytes.c_str() + at);
  return formats;
}

}  // namespace Nimbit
