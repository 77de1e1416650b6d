#include "nimbit/RingFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <numeric>

#include "vek/Assert.h"
#include "vek/FileDescriptor.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("Nimbit");

namespace Nimbit {
namespace {

using Kind = Vek::TraceValue::Kind;

// Of a message for which the file had no room. Its records are dropped.
constexpr MessageId noMessage = std::numeric_limits<MessageId>::max();
constexpr size_t maxTextBytes = std::numeric_limits<uint8_t>::max();
constexpr size_t numberBytes = 1 + sizeof(uint64_t);

uint32_t lastSerial = 0;

// Takes the disk space now: a write to a mapped hole on a full disk would be a SIGBUS.
bool allocate(const Vek::FileDescriptor& file, size_t size) {
  rlimit limit{};
  const bool tooLarge = ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && size > limit.rlim_cur;  // A SIGXFSZ.
  errno = tooLarge ? EFBIG : ::posix_fallocate(file.get(), 0, static_cast<off_t>(size));
  return errno == 0;
}

// The earlier file may tell why the process had to start again.
bool putInPlace(const std::string& draft, const std::string& path) {
  struct stat earlier {};
  if (::lstat(path.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode)) {
    std::rename(path.c_str(), RingFile::earlierPathOf(path).c_str());
  }
  return std::rename(draft.c_str(), path.c_str()) == 0;
}

// Sets a count of bytes in use, after every write before it and before every write after it.
void publish(uint32_t& used, size_t bytes) {
  std::atomic_ref(used).store(static_cast<uint32_t>(bytes), std::memory_order_release);
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

RecordHeader headerOf(uint64_t sequence, MessageId messageId) {
  // The coarse clock costs a few nanoseconds, and the order comes from the sequence anyway.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return {sequence, static_cast<uint32_t>(now.tv_sec), static_cast<uint16_t>(now.tv_nsec / 1'000'000),
          messageId};
}

}  // namespace

void RingFile::Unmapper::operator()(char* start) const { ::munmap(start, size); }

std::string RingFile::pathOf(std::string_view fileName) {
  std::string name(fileName);
  if (const size_t at = name.find("-%d"); at != name.npos) {
    name.replace(at + 1, 2, std::to_string(::getpid()));
  }
  const char* folder = std::getenv("NIMBITDIR");
  return folder && *folder ? std::string(folder) + '/' + name : name;
}

std::unique_ptr<RingFile> RingFile::open(std::string_view fileName, const RingSizes& sizes) {
  const size_t size = blocksOffset + sizeof(Block) * std::accumulate(sizes.begin(), sizes.end(), size_t{0});
  const std::string path = pathOf(fileName);

  // The file gets its name only when it is whole, and is never one that someone else has prepared.
  const std::string draft = path + ".new";
  ::unlink(draft.c_str());
  const Vek::FileDescriptor file(::open(draft.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (file && allocate(file, size)) {
    void* start = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file.get(), 0);
    if (start != MAP_FAILED) {
      auto opened =
          std::make_unique<RingFile>(path, Mapping(static_cast<char*>(start), Unmapper{size}), sizes);
      if (putInPlace(draft, path)) return opened;
    }
  }
  TRACE(0, "Cannot open the fast-trace file ", path, ": ", Vek::ErrorText{errno});
  ::unlink(draft.c_str());
  return nullptr;
}

RingFile::RingFile(std::string path, Mapping mapping, const RingSizes& sizes)
    : path_(std::move(path)), mapping_(std::move(mapping)), serial_(++lastSerial) {
  *reinterpret_cast<FileHeader*>(mapping_.get()) = {fileMagic, sizes, 0};
  auto* block = reinterpret_cast<Block*>(mapping_.get() + blocksOffset);
  for (size_t level = 0; level < ringCount; ++level) {
    rings_[level] = {.begin = block, .end = block + sizes[level], .current = block};
    block += sizes[level];
  }
}

MessageId RingFile::messageId(std::string_view format) {
  VEK_ASSERT(format.find('\0') == format.npos);
  if (const auto known = messageIds_.find(format); known != messageIds_.end()) return known->second;
  uint32_t& used = reinterpret_cast<FileHeader*>(mapping_.get())->messageBytesUsed;
  if (format.size() >= messageCapacity - used || messageIds_.size() == noMessage) return noMessage;

  format.copy(mapping_.get() + messagesOffset + used, format.size());
  publish(used, used + format.size() + 1);
  const auto id = static_cast<MessageId>(messageIds_.size());
  messageIds_.emplace(format, id);
  return id;
}

MessageId RingFile::eventMessageId(std::string_view source, int line, std::string_view text,
                                   size_t fieldCount) {
  std::string format(source);
  format.append(":").append(std::to_string(line)).append(" ").append(text);
  for (size_t field = 0; field < fieldCount; ++field) format += {'\t', valueMark};
  return messageId(format);
}

void RingFile::write(int level, MessageId messageId, std::initializer_list<Vek::TraceValue> values,
                     uint32_t skipMask) {
  VEK_ASSERT(static_cast<size_t>(level) < ringCount && values.size() <= maxValues);
  Ring& ring = rings_[static_cast<size_t>(level)];
  if (ring.begin == ring.end || messageId == noMessage) return;

  const RecordHeader header = headerOf(sequence_++, messageId);
  for (;;) {
    Block& block = *ring.current;
    if (block.used + sizeof header <= block.bytes.size()) {
      char* const record = block.bytes.data() + block.used;
      std::memcpy(record, &header, sizeof header);
      const char* end = encode(record + sizeof header, std::to_address(block.bytes.end()), values, skipMask);
      if (end) return publish(block.used, static_cast<size_t>(end - block.bytes.data()));
    }
    if (++ring.current == ring.end) ring.current = ring.begin;
    publish(ring.current->used, 0);
  }
}

// Returns the end of the values, or null if they do not fit before `end`. They always fit an empty block.
char* RingFile::encode(char* out, const char* end, std::initializer_list<Vek::TraceValue> values,
                       uint32_t skipMask) {
  // What texts may take in all, once every value has the room of a number.
  size_t textBudget = sizeof(Block::bytes) - sizeof(RecordHeader) - values.size() * numberBytes;
  for (const Vek::TraceValue& value : values) {
    if (std::exchange(skipMask, skipMask >> 1) & 1) continue;
    const auto room = static_cast<size_t>(end - out);
    if (value.kind() == Kind::text || value.kind() == Kind::object) {
      const std::string_view text = value.kind() == Kind::text ? value.text() : textOf(value);
      const size_t length = std::min({text.size(), maxTextBytes, textBudget});
      if (room < 2 + length) return nullptr;
      textBudget -= length;
      *out++ = static_cast<char>(Kind::text);
      *out++ = static_cast<char>(length);
      out = std::copy_n(text.data(), length, out);
    } else {
      if (room < numberBytes) return nullptr;
      const uint64_t bits = value.bits();
      *out = static_cast<char>(value.kind());
      std::memcpy(out + 1, &bits, sizeof bits);
      out += numberBytes;
    }
  }
  return out;
}

std::string_view RingFile::textOf(const Vek::TraceValue& object) {
  const Vek::ErrnoKeeper errnoKeeper;
  objectText_.clear();
  object.appendTo(objectText_);
  return objectText_;
}

}  // namespace Nimbit
