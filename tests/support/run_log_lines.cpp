// Reads a log line the way a sysop's script would: tabs between fields, the time first.
#include "support/run_log_lines.h"

#include <cctype>
#include <string_view>

namespace skorvel::testing {

namespace {

// 2026-05-03T14:22:07+02:00: each 9 a digit, each + a sign, the rest as it stands; month,
// day, hour, minute and second within their ranges.
bool IsIso8601LocalTime(const std::string& text) {
  constexpr std::string_view kShape = "9999-99-99T99:99:99+99:99";
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const char c = text[i];
    const bool fits = kShape[i] == '9' ? std::isdigit(static_cast<unsigned char>(c)) != 0
                      : kShape[i] == '+' ? c == '+' || c == '-'
                                         : c == kShape[i];
    if (!fits) return false;
  }
  const auto number = [&](std::size_t at) { return std::stoi(text.substr(at, 2)); };
  return number(5) >= 1 && number(5) <= 12 && number(8) >= 1 && number(8) <= 31 && number(11) <= 23 &&
         number(14) <= 59 && number(17) <= 60 && number(23) <= 59;
}

}  // namespace

RunLogLine ParseRunLogLine(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  RunLogLine parsed;
  parsed.timeIsIso8601 = IsIso8601LocalTime(fields.front());
  parsed.fields.assign(fields.begin() + 1, fields.end());
  return parsed;
}

std::vector<std::string> FileLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace skorvel::testing
