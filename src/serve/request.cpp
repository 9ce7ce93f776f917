// The checks of a request, in the order a sysop would want them named: size, bytes, shape, tail.
#include "serve/request.h"

#include <vector>

#include "serve/service_texts.h"

namespace skorvel::serve {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsText(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 127) return false;
    if (c >= 32) continue;
    // CR and LF only as the line end: a lone one would split a line differently on each side.
    const bool lineEnd = (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ||
                         (c == '\n' && i > 0 && bytes[i - 1] == '\r');
    if (!lineEnd) return false;
  }
  return true;
}

bool IsNumber(std::string_view text) {
  if (text.size() != kNumberSize) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

ReadRequest ParseRequest(std::string_view bytes) {
  ReadRequest read;
  if (const std::size_t end = bytes.find(kLineEnd); end != std::string_view::npos && IsNumber(bytes.substr(0, end)))
    read.request.number = std::string(bytes.substr(0, end));
  if (bytes.empty()) {
    read.refusal = kEmptyRequest;
    return read;
  }
  if (bytes.size() > kMaxRequestSize) {
    read.refusal = kRequestTooLong;
    return read;
  }
  if (!IsText(bytes)) {
    read.refusal = kNotText;
    return read;
  }
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find(kLineEnd);
    if (end == std::string_view::npos) break;
    lines.push_back(bytes.substr(0, end));
    bytes.remove_prefix(end + kLineEnd.size());
  }
  // More lines than three: what follows the tail would be a second command line.
  if (lines.size() > 3 && bytes.empty() && !read.request.number.empty()) {
    read.refusal = kSecondCommand;
    return read;
  }
  if (lines.size() != 3 || !bytes.empty() || read.request.number.empty() || lines[1].empty()) {
    read.refusal = kNotThreeLines;
    return read;
  }
  const std::string_view tail = lines[2];
  if (tail.size() > kMaxTailSize) {
    read.refusal = kTailTooLong;
    return read;
  }
  if (tail.find_first_of("|<>") != std::string_view::npos) {
    read.refusal = kSecondCommand;
    return read;
  }
  read.request.directory = std::string(lines[1]);
  read.request.tail = std::string(tail);
  return read;
}

}  // namespace skorvel::serve
