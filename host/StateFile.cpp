#include "host/StateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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
// Freeing the blocks of a large file takes a file system tens of milliseconds, and happens on its last close;
// so a file that a rewrite has replaced is cut down by this much a turn first.
constexpr off_t retiredSlice = off_t{8} * 1024 * 1024;

// A line that was cut short is no JSON, so one that is has lost only its end.
std::optional<Json> parseUnlessTorn(std::string_view line) {
  try {
    return Json::parseLine(line);
  } catch (const Refusal&) {
    return std::nullopt;
  }
}

// Appends the whole tree at the file's offset. False after a failure, which errno names.
bool writeTree(int file, const Zerith::EntityManager& entityManager) {
  std::string chunk;
  bool isWritten = true;
  Zerith::PatchWriter(entityManager).writeTree([&](std::string_view line) {
    if ((chunk += line).size() < chunkSize || !isWritten) return;
    isWritten = writeAll(file, chunk);
    chunk.clear();
  });
  return isWritten && writeAll(file, chunk);
}

uint64_t offsetOf(int file) { return static_cast<uint64_t>(lseek(file, 0, SEEK_CUR)); }

uint64_t rewriteSizeFor(uint64_t compactSize) {
  return std::max(StateFile::smallestRewrite, StateFile::growthFactor * compactSize);
}

void release(std::string& text) { std::string().swap(text); }

}  // namespace

StateFile::StateFile(std::string path, FailureHandler onFailure)
    : path_(std::move(path)), onFailure_(std::move(onFailure)) {
  std::error_code error;
  const fs::file_status status = fs::status(path_, error);
  if (fs::exists(status) && !fs::is_regular_file(status)) throw Refusal(path_, "not a regular file");
  realPath_ = fs::weakly_canonical(path_, error);
  if (error) throw Refusal(path_, error.message());
  draftPath_ = realPath_ + ".orvo-draft";
  if (!createDraft()) throw Refusal::fromErrno(path_);
  unlink(draftPath_.c_str());
  rewriteReactor_.onTime(Vek::activityManager().clock(), [this] { startRewrite(); });
  retiredReactor_.onTime(Vek::activityManager().clock(), [this] { shrinkRetired(); });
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
  entityManager_ = &entityManager;
  Vek::FileDescriptor draft = createDraft();
  if (!draft) throw Refusal::fromErrno(path_);
  if (!writeTree(draft.get(), entityManager) || fsync(draft.get()) != 0 ||
      rename(draftPath_.c_str(), realPath_.c_str()) != 0) {
    const Refusal failure = Refusal::fromErrno(path_ + ": cannot save the state");
    unlink(draftPath_.c_str());
    throw failure;
  }
  file_ = std::move(draft);
  size_ = offsetOf(file_.get());
  rewriteAt_ = rewriteSizeFor(size_);
}

void StateFile::append(std::string_view lines) {
  unsaved_ += lines;
  if (draft_ && (tail_ += lines).size() > largestTail) giveUpRewrite("");
  if (unsaved_.size() >= chunkSize) flush();
}

void StateFile::flush() {
  if (file_ && !save()) {
    file_.reset();
    onFailure_(Refusal::fromErrno(path_ + ": cannot save the state").what(), false);
  }
  unsaved_.clear();
  if (file_ && !snapshot_ && size_ > rewriteAt_) rewriteReactor_.timeMinIs(Vek::asSoonAsPossible);
}

bool StateFile::save() {
  std::string_view rest = unsaved_;
  bool isSaved = writeRest(file_.get(), rest);
  if (!isSaved && errno == ENOSPC && draft_) {
    // The draft takes the room that the changes need.
    giveUpRewrite(std::strerror(errno));
    isSaved = writeRest(file_.get(), rest);
  }
  size_ += unsaved_.size() - rest.size();
  return isSaved;
}

Vek::FileDescriptor StateFile::createDraft() const {
  // Whatever has that name is a leftover, and must not be written through.
  unlink(draftPath_.c_str());
  Vek::FileDescriptor draft(open(draftPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, DEFFILEMODE));
  if (!draft) return draft;
  std::error_code error;
  const fs::file_status old = fs::status(realPath_, error);
  if (fs::exists(old)) fchmod(draft.get(), static_cast<mode_t>(old.permissions()));
  return draft;
}

void StateFile::startRewrite() {
  if (snapshot_ || !file_ || size_ <= rewriteAt_) return;
  // The file is whole up to the snapshot's instant, and the tail starts there.
  flush();
  draft_ = createDraft();
  if (!draft_) return giveUpRewrite(std::strerror(errno));
  const int draft = draft_.get();
  try {
    snapshot_ = Vek::make<ChildTask>([this, draft] { return writeSnapshot(draft); },
                                     [this](const std::string& failure) { endRewrite(failure); });
  } catch (const Refusal& error) {
    giveUpRewrite(error.what());
  }
}

int StateFile::writeSnapshot(int draft) const {
  if (writeTree(draft, *entityManager_) && fsync(draft) == 0) return 0;
  return errno != 0 ? errno : EIO;
}

void StateFile::endRewrite(const std::string& failure) {
  snapshot_ = nullptr;
  if (!draft_) return;
  if (!failure.empty()) return giveUpRewrite(failure);
  flush();
  if (!draft_) return;
  const uint64_t compactSize = offsetOf(draft_.get());
  // The child has synced the snapshot. The tail is changes, which are never synced, and the event loop
  // should not wait for the disk.
  if (!writeAll(draft_.get(), tail_) || rename(draftPath_.c_str(), realPath_.c_str()) != 0) {
    return giveUpRewrite(std::strerror(errno));
  }
  retired_ = std::exchange(file_, std::move(draft_));
  retiredReactor_.timeMinIs(Vek::asSoonAsPossible);
  size_ = compactSize + tail_.size();
  rewriteAt_ = rewriteSizeFor(compactSize);
  release(tail_);
}

void StateFile::shrinkRetired() {
  struct stat status {};
  if (fstat(retired_.get(), &status) == 0 && status.st_size > retiredSlice &&
      ftruncate(retired_.get(), status.st_size - retiredSlice) == 0) {
    return retiredReactor_.timeMinIs(Vek::asSoonAsPossible);
  }
  retired_.reset();
}

void StateFile::giveUpRewrite(const std::string& reason) {
  if (snapshot_) snapshot_->kill();
  if (draft_) {
    // The child may hold the draft still; emptied, it gives its room back at once.
    ftruncate(draft_.get(), 0);
    draft_.reset();
  }
  unlink(draftPath_.c_str());
  release(tail_);
  rewriteAt_ = growthFactor * size_;
  if (reason.empty()) return;
  onFailure_(path_ + ": cannot rewrite the state compactly: " + reason + "; appends to it as it is", true);
}

}  // namespace Host
