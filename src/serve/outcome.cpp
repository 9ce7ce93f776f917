// The run's own record, read field by field: no console text is parsed for what the run knew.
#include "serve/outcome.h"

#include <optional>

#include "dos/run_outcome.h"

namespace skorvel::serve {

std::string OutcomeOf(std::string_view record) {
  const std::optional<dos::RunOutcome> outcome = dos::ReadRunOutcome(record);
  if (!outcome) return "no report";
  std::string screens;
  for (const dos::RunOutcome::Entry& entry : outcome->entries) {
    screens += " " + entry.variant + (entry.installed ? "" : " missing");
    for (const std::string& source : entry.missingSources) screens += " " + source + " missing";
  }
  using End = dos::RunOutcome::End;
  if (outcome->end == End::kAnswered) return "answered, nothing run";
  if (outcome->end == End::kDone)
    return screens.empty() ? "installed nothing: no screen entries for " + outcome->site : "installed" + screens;
  return screens.empty() ? outcome->endText : "installed" + screens + ", then: " + outcome->endText;
}

}  // namespace skorvel::serve
