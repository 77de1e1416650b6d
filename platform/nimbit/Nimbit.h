#pragma once

#include <string_view>

#include "nimbit/RingFile.h"

// The process's own fast-trace file, into which FAST_TRACE writes.
namespace Nimbit {

// Opens it as RingFile::open() does, in place of any before. After a failure there is none.
bool initialize(std::string_view fileName, const RingSizes& sizes);
void close();

// Null while there is none.
RingFile* processFile();

}  // namespace Nimbit
