// Each byte a terminal would act on is written as its escape; every other byte as it is.
#include "dos/log_text.h"

namespace dos {
namespace {

bool ActsOnATerminal(unsigned char c) { return c < 32 || (c >= 127 && c < 160); }

}  // namespace

void AppendLogText(std::string& line, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if (!ActsOnATerminal(c)) {
      line += byte;
      continue;
    }
    switch (c) {
      case '\t':
        line += "\\t";
        break;
      case '\r':
        line += "\\r";
        break;
      case '\n':
        line += "\\n";
        break;
      default:
        line += "\\x";
        line += kHex[c >> 4];
        line += kHex[c & 15];
    }
  }
}

std::string LogText(std::string_view text) {
  std::string line;
  AppendLogText(line, text);
  return line;
}

}  // namespace dos
