// What the log line says of a run: the screens it installed, or how it ended.
#pragma once

#include <string>
#include <string_view>

namespace skorvel::serve {

/// From the record the run wrote for the service (dos::RunOutcomeRecord): "installed LOGO2.ANS
/// HEADLN2.ANS" for a run that installed those variants ("LOGO3.ANS missing" among them for a
/// variant without its file, "HEADLN2.AVT missing" for a screen it left); the failure's line or
/// the early end's message when the run ended otherwise ("SKORVEL.CTL FILE MISSING"), after the
/// screens it installed first; "no report" when the run left no whole record.
std::string OutcomeOf(std::string_view record);

}  // namespace skorvel::serve
