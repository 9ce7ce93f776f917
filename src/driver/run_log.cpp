// One line a run, written whole: 36 nodes logging to one file at once never mix their lines.
#include "driver/run_log.h"

#include "dos/appended_line.h"
#include "dos/clock.h"
#include "dos/log_text.h"
#include "dos/terminal.h"

namespace skorvel {
namespace {

constexpr char kSeparator = '\t';

// A field's text with every byte a terminal acts on (a line end, a tab, ESC, DEL, a C1 code)
// escaped, so that the line stays one line of whole fields whatever a message or a name holds,
// and `tail -f` shows what it held instead of doing what it says.
void AddField(std::string& line, std::string_view text) {
  if (!line.empty()) line += kSeparator;
  dos::AppendLogText(line, text);
}

std::string NodeField(const RunContext& context) {
  if (context.controlFileName.empty()) return "node ?";
  return context.nodeMode ? "node " + context.nodeSuffix : "single node";
}

std::string EntryField(const EntryOutcome& entry) {
  return entry.installed ? entry.screen + "=" + entry.variant
                         : entry.screen + " kept, " + entry.variant + ".ANS missing";
}

std::string EndField(const RunEnd& end) {
  switch (end.kind) {
    case RunEnd::Kind::kFailure:
      return "failure: " + end.text;
    case RunEnd::Kind::kEarlyEnd:
      return "early end: " + end.text;
    case RunEnd::Kind::kDone:
    case RunEnd::Kind::kAnswered:
      break;
  }
  return "done";
}

}  // namespace

std::string RunLogLine(std::string_view time, const RunContext& context, const RunEnd& end) {
  std::string line;
  AddField(line, time);
  AddField(line, NodeField(context));
  for (const EntryOutcome& entry : context.walked) AddField(line, EntryField(entry));
  AddField(line, EndField(end));
  return line + '\n';
}

dos::RunOutcome RunOutcomeOf(const RunContext& context, const RunEnd& end) {
  dos::RunOutcome outcome;
  for (const EntryOutcome& entry : context.walked)
    outcome.entries.push_back({entry.variant + ".ANS", entry.installed, entry.missingSources});
  outcome.site = context.siteInfo.systemName;
  outcome.end = end.kind;
  outcome.endText = end.text;
  return outcome;
}

void AppendToRunLog(const std::string& logPath, const RunContext& context, const RunEnd& end) {
  const std::string error = dos::AppendLine(logPath, RunLogLine(dos::LocalTimestamp(), context, end));
  if (!error.empty()) dos::WriteStandardError("skorvel: SKORVEL_LOG: cannot add to " + logPath + ": " + error + "\n");
}

}  // namespace skorvel
