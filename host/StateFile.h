#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/Runtime.h"
#include "vek/FileDescriptor.h"

namespace Host {

// The database on disk, as patches, one a line: the state at the latest start, then every change since. Lines
// are only appended, so wherever the file breaks off, it gives the state of one instant.
class StateFile : public Zerith::Journal {
 public:
  // Told why a change could not be saved. Nothing is written after that.
  using FailureHandler = std::function<void(const std::string& reason)>;

  // Throws Refusal unless such a file can be written.
  StateFile(std::string path, FailureHandler onFailure);

  // Applies the file, if there is one, and leaves it as it is. Throws Refusal.
  void load(Runtime& runtime) const;
  // Replaces the file in one step with the state as it stands; changes may follow. Throws Refusal.
  void rewrite(const Zerith::EntityManager& entityManager);

  void append(std::string_view lines) override;
  void flush() override;

 private:
  Vek::FileDescriptor createDraft() const;
  void writeDraft(int draft, const Zerith::EntityManager& entityManager) const;

  std::string path_;
  std::string realPath_;  // A symbolic link stays one.
  std::string draftPath_;
  FailureHandler onFailure_;
  Vek::FileDescriptor file_;
  std::string unsaved_;
};

}  // namespace Host
