// The log a sysop reads: one line a run, added to the file SKORVEL_LOG names.
#pragma once

#include <string>
#include <string_view>

#include "dos/run_outcome.h"
#include "driver/run_end.h"
#include "run/run_context.h"

namespace skorvel {

/// The run's line, LF included; its fields are separated by tabs, which no DOS name and no
/// message holds (a control character, DEL or C1 code in a field is escaped, as dos::LogText
/// writes it: `\x1b`): the time, the node
/// ("node 2", "single node", "node ?" before the command line was read), each entry walked
/// ("WELCOME2=LOGO3", or "WELCOME2 kept, LOGO3.ANS missing"), and the end ("done",
/// "failure: " and the report's line, "early end: " and the message).
std::string RunLogLine(std::string_view time, const RunContext& context, const RunEnd& end);

/// The record of the run for the program that started it: the same entries and end as its line.
dos::RunOutcome RunOutcomeOf(const RunContext& context, const RunEnd& end);

/// Adds the run's line, stamped with the local time, to the host file `logPath` in one write.
/// A log that cannot be written is said on the error output and changes nothing else.
void AppendToRunLog(const std::string& logPath, const RunContext& context, const RunEnd& end);

}  // namespace skorvel
