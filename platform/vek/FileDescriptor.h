#pragma once

#include <unistd.h>

#include <utility>

#include "vek/ErrnoKeeper.h"

namespace Vek {

// Owns a descriptor, or none. Closing leaves errno alone, so a failure's cause outlives the clean-up.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~FileDescriptor() { reset(); }

  explicit operator bool() const { return descriptor_ >= 0; }
  int get() const { return descriptor_; }
  [[nodiscard]] int release() { return std::exchange(descriptor_, -1); }

  void reset(int descriptor = -1) {
    const int old = std::exchange(descriptor_, descriptor);
    if (old < 0) return;
    const ErrnoKeeper errnoKeeper;
    ::close(old);
  }

 private:
  int descriptor_ = -1;
};

}  // namespace Vek
