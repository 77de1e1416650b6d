#include "host/StateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <utility>

#include "host/Files.h"
#include "host/LineReader.h"
#include "host/Refusal.h"

namespace Host {
namespace {

namespace fs = std::filesystem;

constexpr size_t chunkSize = size_t{64} * 1024;

// A line that was cut short is no JSON, so one that is has lost only its end.
std::optional<Json> parseUnlessTorn(std::string_view line) {
  try {
    return Json::parseLine(line);
  } catch (const Refusal&) {
    return std::nullopt;
  }
}

}  // namespace

StateFile::StateFile(std::string path, FailureHandler onFailure)
    : path_(std::move(path)), onFailure_(std::move(onFailure)) {
  std::error_code error;
  const fs::file_status status = fs::status(path_, error);
  if (fs::exists(status) && !fs::is_regular_file(status)) throw Refusal(path_, "not a regular file");
  realPath_ = fs::weakly_canonical(path_, error);
  if (error) throw Refusal(path_, error.message());
  draftPath_ = realPath_ + ".orvo-draft";
  createDraft();
  unlink(draftPath_.c_str());
}

void StateFile::load(Runtime& runtime) const {
  const Vek::FileDescriptor file(open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file && errno == ENOENT) return;
  if (!file) throw Refusal::fromErrno(path_);

  LineReader reader(file.get(), std::string::npos);
  uint64_t lineNumber = 1;
  try {
    while (!reader.isAtEnd()) {
      if (!reader.fill()) throw Refusal::fromErrno("cannot read");
      for (; const auto line = reader.next(); ++lineNumber) runtime.patch(Json::parseLine(*line));
    }
    if (const auto last = parseUnlessTorn(reader.rest())) runtime.patch(*last);
  } catch (const Refusal& error) {
    throw Refusal(path_ + ": line " + std::to_string(lineNumber), error.what());
  }
}

void StateFile::rewrite(const Zerith::EntityManager& entityManager) {
  Vek::FileDescriptor draft = createDraft();
  try {
    writeDraft(draft.get(), entityManager);
    if (fsync(draft.get()) != 0 || rename(draftPath_.c_str(), realPath_.c_str()) != 0) {
      throw Refusal::fromErrno(path_);
    }
  } catch (const Refusal&) {
    unlink(draftPath_.c_str());
    throw;
  }
  file_ = std::move(draft);
}

void StateFile::append(std::string_view lines) {
  unsaved_ += lines;
  if (unsaved_.size() >= chunkSize) flush();
}

void StateFile::flush() {
  if (file_ && !writeAll(file_.get(), unsaved_)) {
    file_.reset();
    onFailure_(Refusal::fromErrno(path_ + ": cannot save the state").what());
  }
  unsaved_.clear();
}

Vek::FileDescriptor StateFile::createDraft() const {
  // Whatever has that name is a leftover, and must not be written through.
  unlink(draftPath_.c_str());
  Vek::FileDescriptor draft(open(draftPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, DEFFILEMODE));
  if (!draft) throw Refusal::fromErrno(path_);
  std::error_code error;
  const fs::file_status old = fs::status(realPath_, error);
  if (fs::exists(old)) fchmod(draft.get(), static_cast<mode_t>(old.permissions()));
  return draft;
}

void StateFile::writeDraft(int draft, const Zerith::EntityManager& entityManager) const {
  std::string chunk;
  const auto writeChunk = [&] {
    if (!writeAll(draft, chunk)) throw Refusal::fromErrno(path_ + ": cannot save the state");
    chunk.clear();
  };
  Zerith::PatchWriter(entityManager).writeTree([&](std::string_view line) {
    if ((chunk += line).size() >= chunkSize) writeChunk();
  });
  writeChunk();
}

}  // namespace Host
