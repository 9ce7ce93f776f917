// What the log line says of a run: the screens it installed, or the line its report ended with.
#pragma once

#include <string>
#include <string_view>

namespace skorvel::serve {

/// "installed LOGO2.ANS HEADLN2.ANS" for a run that installed those variants ("LOGO3.ANS
/// missing" among them for a variant without its file); the report's last line when the run
/// ended otherwise (the failure report's message, "SKORVEL.CTL FILE MISSING"), after the
/// screens it installed first. The report is the run's console output, lines ending in CR LF.
std::string OutcomeOf(std::string_view report);

}  // namespace skorvel::serve
