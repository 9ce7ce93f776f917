// The lines SKORVEL_LOG gets, read back field by field.
#pragma once

#include <string>
#include <vector>

namespace skorvel::testing {

struct RunLogLine {
  bool timeIsIso8601 = false;       // the first field is such as 2026-05-03T14:22:07+02:00
  std::vector<std::string> fields;  // the rest, split at the tabs
};

RunLogLine ParseRunLogLine(const std::string& line);

/// A file's lines without their LF; a last line without one counts as a line too.
std::vector<std::string> FileLines(const std::string& text);

}  // namespace skorvel::testing
