#include "nimbit/Nimbit.h"

#include <utility>

namespace Nimbit {
namespace {

// Owned, but not closed at exit: destructors that run then may still trace.
RingFile* current = nullptr;

}  // namespace

bool initialize(std::string_view fileName, const RingSizes& sizes) {
  close();
  current = RingFile::open(fileName, sizes).release();
  return current != nullptr;
}

void close() { const std::unique_ptr<RingFile> closing(std::exchange(current, nullptr)); }

RingFile* processFile() { return current; }

}  // namespace Nimbit
