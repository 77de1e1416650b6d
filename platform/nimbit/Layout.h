#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The layout of a fast-trace file, the same for 32-bit and 64-bit programs: a FileHeader, the messages,
// then the blocks of each ring in turn.
//
// The writer may die between any two instructions. So the messages and each block have a count of the
// bytes in use, which grows only once those bytes are whole, and drops to 0 before a block is used again.
namespace Nimbit {

inline constexpr size_t ringCount = 10;

// In KiB, by trace level. A ring of size 0 drops its records.
using RingSizes = std::array<uint32_t, ringCount>;

// Stands for a value in a message's format.
inline constexpr char valueMark = '\x01';

inline constexpr std::array<char, 8> fileMagic = {'N', 'i', 'm', 'b', 'i', 't', '1', '\n'};

struct FileHeader {
  std::array<char, 8> magic;
  RingSizes blockCounts;
  uint32_t messageBytesUsed;
};

// The messages are formats, each ended by a zero byte. A message's id is its place among them.
inline constexpr size_t messagesOffset = sizeof(FileHeader);
inline constexpr size_t blocksOffset = 256 * 1024;
inline constexpr size_t messageCapacity = blocksOffset - messagesOffset;

// Holds whole records only.
struct Block {
  uint32_t used;
  std::array<char, 1020> bytes;

  bool operator==(const Block&) const = default;
};

// A record is this header and then, for each mark in its message, a byte with a Vek::TraceValue::Kind
// followed by a length byte and the text, or by 64 bits.
struct RecordHeader {
  uint64_t sequence;  // Counts across all rings.
  uint32_t seconds;   // Since 1970.
  uint16_t milliseconds;
  uint16_t messageId;
};

static_assert(sizeof(FileHeader) == 52 && sizeof(Block) == 1024 && sizeof(RecordHeader) == 16);

}  // namespace Nimbit
