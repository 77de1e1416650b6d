#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/ChildTask.h"
#include "host/Runtime.h"
#include "vek/Clock.h"
#include "vek/FileDescriptor.h"

namespace Host {

// The database on disk, as patches, one a line: the state at the latest compact write, then every change
// since. Lines are only appended, so wherever the file breaks off, it gives the state of one instant.
//
// Once the file has grown well past its compact size, a child process writes the tree as it stood at one
// instant to a draft, while the changes go on to the file and are kept. Then this process appends them to
// the draft too, syncs it and puts it in the file's place. Until that rename the file is whole, and after it
// the draft is; so only this process renames, and a failed rewrite leaves the file as it is.
class StateFile : public Zerith::Journal, public Vek::Machine {
 public:
  // Told why a change could not be saved, after which nothing is written; or, with `isSaved`, why the file
  // could not be rewritten, which leaves it growing.
  using FailureHandler = std::function<void(const std::string& reason, bool isSaved)>;

  // A file that grows past this many times its compact size is rewritten...
  static constexpr uint64_t growthFactor = 2;
  // ...but none smaller than this: below it, loading the changes costs less than the rest of a start.
  static constexpr uint64_t smallestRewrite = uint64_t{256} * 1024;
  // The changes that a rewrite keeps in memory. Past this it is given up and tried later.
  static constexpr size_t largestTail = size_t{16} * 1024 * 1024;

  // Throws Refusal unless such a file can be written.
  StateFile(std::string path, FailureHandler onFailure);

  // Applies the file, if there is one, and leaves it as it is. Throws Refusal.
  void load(Runtime& runtime) const;
  // Replaces the file in one step with the state as it stands; changes may follow, and later rewrites
  // start by themselves. Throws Refusal.
  void rewrite(const Zerith::EntityManager& entityManager);
  // Gives up a rewrite that is under way, without a word, as at the end.
  void stopRewriting() {
    if (snapshot_) giveUpRewrite("");
  }

  void append(std::string_view lines) override;
  void flush() override;

 private:
  Vek::FileDescriptor createDraft() const;
  bool save();
  void startRewrite();
  // In the child: returns 0, or the errno of a failure.
  int writeSnapshot(int draft) const;
  void endRewrite(const std::string& failure);
  void giveUpRewrite(const std::string& reason);
  void shrinkRetired();

  std::string path_;
  std::string realPath_;  // A symbolic link stays one.
  std::string draftPath_;
  FailureHandler onFailure_;
  const Zerith::EntityManager* entityManager_ = nullptr;
  Vek::FileDescriptor file_;
  std::string unsaved_;
  uint64_t size_ = 0;  // What the file holds.
  uint64_t rewriteAt_ = 0;
  Vek::ClockReactor rewriteReactor_{this};

  // While a rewrite is under way; without a draft it has been given up, and its child is still heard of.
  Vek::Ptr<ChildTask> snapshot_;
  Vek::FileDescriptor draft_;
  std::string tail_;  // The changes since the snapshot.

  Vek::FileDescriptor retired_;  // The file that a rewrite has replaced, until it is cut down.
  Vek::ClockReactor retiredReactor_{this};
};

}  // namespace Host
