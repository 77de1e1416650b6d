#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "nimbit/Layout.h"
#include "vek/FileDescriptor.h"

namespace Nimbit {

struct Record {
  RecordHeader header;
  int level;
  std::string text;  // The message with its values filled in.

  // "2025-01-31T12:00:00.123Z", the level and the text.
  std::string line() const;
};

// A file that cannot be read, is no fast-trace file or is damaged.
class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a fast-trace file, whose writer may be running or dead. Throws ReadError.
class Reader {
 public:
  explicit Reader(const std::string& path);

  // The records of all rings, oldest first.
  std::vector<Record> records() const;

 private:
  void read(void* out, size_t size, uint64_t offset) const;
  FileHeader header() const;
  Block steadyBlock(uint64_t offset) const;
  std::vector<std::string> formats() const;

  Vek::FileDescriptor file_;
};

}  // namespace Nimbit
