#include "vek/Diagnostics.h"

#include <unistd.h>

#include <cerrno>

#include "vek/Digits.h"
#include "vek/ErrnoKeeper.h"

namespace Vek {

void printDiagnostic(std::string_view text) {
  const ErrnoKeeper errnoKeeper;
  std::string line;
  appendPrintable(line, text);
  line += '\n';
  for (std::string_view rest = line; !rest.empty();) {
    const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    rest.remove_prefix(static_cast<size_t>(written));
  }
}

void appendPrintable(std::string& out, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= ' ' && byte != '\x7f') {
      out += c;
    } else {
      out += byte < 0x10 ? "\\x0" : "\\x";
      appendDigits(out, byte, 16);
    }
  }
}

std::string_view baseName(std::string_view path) { return path.substr(path.rfind('/') + 1); }

std::string operationName(std::string_view signature) {
  std::string name;
  int templateDepth = 0;
  for (size_t at = 0; at < signature.size(); ++at) {
    const std::string_view rest = signature.substr(at);
    const char c = rest.front();
    if (rest.starts_with("{anonymous}::") || rest.starts_with("(anonymous namespace)::")) {
      at += rest.find("::") + 1;
    } else if (name.ends_with("::operator") || name == "operator") {
      return name.append(rest.substr(0, rest.find('(', 1)));
    } else if (c == '<' || c == '>') {
      templateDepth += c == '<' ? 1 : -1;
    } else if (templateDepth > 0) {
      continue;
    } else if (c == '(') {
      break;
    } else if (c == ' ' || c == '*' || c == '&') {
      name.clear();  // So far it was the result's type.
    } else {
      name += c;
    }
  }
  return name;
}

}  // namespace Vek
