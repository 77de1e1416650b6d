/*
 * Writes a trace as a record in the process's ring file, as a printed line, or as both. A record
 * holds a message id and the pieces, while the fixed wording is registered once as a format.
 * appendTrace() lays out both the format and the printed line, and calls back for each piece, so
 * the two stay alike.
 */
#include "vek/Trace.h"

#include <chrono>
#include <string>

#include "nimbit/Nimbit.h"
#include "vek/Diagnostics.h"
#include "vek/Digits.h"

namespace Vek {
namespace {

// Appends "Facility File.cpp:12 Class::operation(key): text", with `appendPiece(index)` for each piece.
template <class AppendPiece>
void appendTrace(std::string& out, const TraceSite& site, size_t pieceCount, AppendPiece appendPiece) {
  out += site.facility->name;
  if (site.facility->source) out.append("/").append(site.facility->source);
  out.append(" ").append(baseName(site.file)).append(":");
  appendDigits(out, site.line);
  out.append(" ").append(operationName(site.function)).append("(");
  appendPiece(0);
  out += pieceCount > 1 ? "): " : ")";
  for (size_t index = 1; index < pieceCount; ++index) appendPiece(index);
}

[[gnu::cold, gnu::noinline]] void registerMessage(FastTraceSite& site, TracePieces pieces,
                                                  Nimbit::RingFile& file) {
  const ErrnoKeeper errnoKeeper;
  // A comma between template arguments was taken for the end of a piece: store every piece instead.
  if (site.literals.pieceCount != pieces.size()) site.literals.mask = 0;
  std::string format;
  appendTrace(format, site.site, pieces.size(), [&](size_t index) {
    // The key is piece 0 and never has its bit set. For "Creating VLAN ", vlanId the mask is 2:
    // piece 1 goes into the format as text, and pieces 0 and 2 become marks.
    if (site.literals.mask >> index & 1) {
      appendPrintable(format, pieces.begin()[index].text());
    } else {
      format += Nimbit::valueMark;
    }
  });
  site.messageId = file.messageId(format);
  site.fileSerial = file.serial();
}

inline void writeRecord(int level, FastTraceSite& site, TracePieces pieces) {
  Nimbit::RingFile* file = Nimbit::processFile();
  if (!file) return;
  // A message id is good only for the file that gave it out, so a site registers again when the
  // file's serial has changed.
  if (site.fileSerial != file->serial()) registerMessage(site, pieces, *file);
  // Read the mask only after registration, which may have cleared it: record and format must agree
  // on which pieces are literals.
  file->write(level, site.messageId, pieces, site.literals.mask);
}

}  // namespace

void printTrace(int level, const TraceSite& site, TracePieces pieces) {
  const ErrnoKeeper errnoKeeper;
  std::string line;
  appendDigits(line, level);
  line += ' ';
  appendTrace(line, site, pieces.size(), [&](size_t index) { pieces.begin()[index].appendTo(line); });
  printDiagnostic(line);
}

void fastTrace(int level, FastTraceSite& site, TracePieces pieces) {
  writeRecord(level, site, pieces);
  if (tracing(level)) printTrace(level, site.site, pieces);
}

void fastRecord(int level, FastTraceSite& site, TracePieces pieces) { writeRecord(level, site, pieces); }

int64_t monotonicMicroseconds() {
  // Dividing two durations gives a plain count, with the fraction dropped.
  return std::chrono::steady_clock::now().time_since_epoch() / std::chrono::microseconds(1);
}

}  // namespace Vek
