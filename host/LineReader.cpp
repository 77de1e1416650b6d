/*
 * Buffers raw reads and cuts them at newlines, with next() called until it has no more and then
 * fill().
 */
#include "host/LineReader.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace Host {

bool LineReader::fill() {
  buffer_.erase(0, std::exchange(start_, 0));
  // One byte over the limit still shows that the line is too long.
  if (buffer_.size() > longestLine_) buffer_.resize(longestLine_ + 1);
  // No newline is left in these bytes, so next() searches only what is read now.
  searched_ = buffer_.size();

  char chunk[64 * 1024];
  const ssize_t size = read(descriptor_, chunk, sizeof chunk);
  if (size < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (size > 0) buffer_.append(chunk, static_cast<size_t>(size));
  isAtEnd_ = size <= 0;
  return size >= 0;
}

std::optional<std::string_view> LineReader::next() {
  const size_t end = buffer_.find('\n', searched_);
  if (end == std::string::npos) return std::nullopt;
  const std::string_view line = rest().substr(0, end - start_);
  start_ = searched_ = end + 1;
  return line;
}

}  // namespace Host
