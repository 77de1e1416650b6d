#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "nimbit/Layout.h"
#include "vek/TraceValue.h"

namespace Nimbit {

using MessageId = uint16_t;

// A fast-trace file that is open for writing. It is mapped into memory, so a record is in the file as
// soon as write() returns, however the process ends. Each ring keeps its newest records.
class RingFile {
  struct Unmapper {
    size_t size;
    void operator()(char* start) const;
  };
  using Mapping = std::unique_ptr<char, Unmapper>;

 public:
  static constexpr size_t maxValues = 32;

  // Starts an empty file in the folder NIMBITDIR, else in the current one, with the process id for a
  // "-%d" in the name. An earlier file of that name is kept with ".1" appended. A failure is traced and
  // gives null.
  static std::unique_ptr<RingFile> open(std::string_view fileName, const RingSizes& sizes);
  // Where open() puts a file of that name, and where it keeps the one before.
  static std::string pathOf(std::string_view fileName);
  static std::string earlierPathOf(const std::string& path) { return path + ".1"; }

  RingFile(std::string path, Mapping mapping, const RingSizes& sizes);

  const std::string& path() const { return path_; }
  // Tells this file from every other that the process has opened. Never 0.
  uint32_t serial() const { return serial_; }

  // Registers a format, with a valueMark for each value, unless the file has it already.
  MessageId messageId(std::string_view format);
  // The same for an event, whose fields each follow a tab and end the line.
  MessageId eventMessageId(std::string_view source, int line, std::string_view text, size_t fieldCount);

  // Writes a record with a value for each mark of its message, passing over those whose bit is set in
  // `skipMask`. Long texts are cut to fit.
  void write(int level, MessageId messageId, std::initializer_list<Vek::TraceValue> values,
             uint32_t skipMask = 0);

 private:
  struct Ring {
    Block* begin = nullptr;
    Block* end = nullptr;
    Block* current = nullptr;
  };

  char* encode(char* out, const char* end, std::initializer_list<Vek::TraceValue> values, uint32_t skipMask);
  std::string_view textOf(const Vek::TraceValue& object);

  std::string path_;
  Mapping mapping_;
  uint32_t serial_;
  std::array<Ring, ringCount> rings_;
  std::map<std::string, MessageId, std::less<>> messageIds_;
  uint64_t sequence_ = 0;
  std::string objectText_;  // Kept for its capacity.
};

}  // namespace Nimbit
