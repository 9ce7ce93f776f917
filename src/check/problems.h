// The lines a check tells, each once, in the order they were found.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "dos/failure.h"

namespace skorvel::check {

class DistinctLines {
 public:
  explicit DistinctLines(std::vector<std::string>& lines) : lines_(lines) {}
  void Add(std::string line) {
    if (std::find(lines_.begin(), lines_.end(), line) == lines_.end()) lines_.push_back(std::move(line));
  }

 private:
  std::vector<std::string>& lines_;
};

/// The texts with `between` between each two.
inline std::string Joined(const std::vector<std::string>& texts, std::string_view between = ", ") {
  std::string joined;
  for (const std::string& text : texts) {
    if (!joined.empty()) joined += between;
    joined += text;
  }
  return joined;
}

/// How a run would end with a failure of this code: its message, as its report shows it.
inline std::string RunEndsWith(dos::FailureCode code) {
  return "a run ends with \"" + std::string(dos::MessageOf(code)) + "\"";
}

/// How a run would end at a failure: its message and place, as its report shows them.
inline std::string RunEndsWith(const dos::Failure& failure) { return RunEndsWith(failure.code) + " at " + failure.place; }

}  // namespace skorvel::check
