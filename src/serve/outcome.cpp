// Reads the report's entry lines, as a sysop reads them on the console.
#include "serve/outcome.h"

namespace skorvel::serve {
namespace {

// Reduces a run's console report to one line for the log. OutcomeOf trims each line, collects the
// names after the two entry prefixes and remembers the last non-blank line. The answer is then the
// list, that last line, or both when something other than an entry line came last.
constexpr std::string_view kUsing = "Using file  : ";
constexpr std::string_view kMissing = "Missing file: ";

std::string_view Trimmed(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \r\n\a");
  if (first == std::string_view::npos) return {};
  const std::size_t last = line.find_last_not_of(" \r\n\a");
  return line.substr(first, last - first + 1);
}

}  // namespace

std::string OutcomeOf(std::string_view report) {
  std::string screens;
  std::string_view last;
  bool lastIsEntry = false;
  while (!report.empty()) {
    const std::size_t end = report.find('\n');
    const std::string_view line = Trimmed(report.substr(0, end));
    // The last line may lack its LF: find then gives npos, and the whole rest is consumed so that
    // the loop ends.
    report.remove_prefix(end == std::string_view::npos ? report.size() : end + 1);
    if (line.empty()) continue;
    last = line;
    lastIsEntry = true;
    if (line.starts_with(kUsing)) {
      screens += " " + std::string(line.substr(kUsing.size()));
    } else if (line.starts_with(kMissing)) {
      const std::string_view rest = line.substr(kMissing.size());
      // Only the name up to the first blank is kept: "LOGO3.ANS - screens left as they were"
      // becomes "LOGO3.ANS missing".
      screens += " " + std::string(rest.substr(0, rest.find(' '))) + " missing";
    } else {
      lastIsEntry = false;
    }
  }
  if (last.empty()) return "no report";
  if (screens.empty()) return std::string(last);
  std::string outcome = "installed" + screens;
  if (!lastIsEntry) outcome += ", then: " + std::string(last);
  return outcome;
}

}  // namespace skorvel::serve
