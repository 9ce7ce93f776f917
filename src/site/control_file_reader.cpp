// The control file: the three options and the screen entries, one setting per line.
#include "site/control_file_reader.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "site/cause_lines.h"
#include "site/control_file_search.h"
#include "site/environment_capture.h"
#include "site/name_check.h"
#include "text/console.h"
#include "text/files.h"
#include "text/number_text.h"
#include "text/text.h"

namespace skorvel {
namespace {

constexpr std::string_view kComment = ";";
constexpr std::string_view kCycle = "CYCLE";
constexpr std::string_view kAscii = "ASC";
constexpr std::string_view kAvatar = "AVT";
constexpr std::string_view kInputName = "INPUT NAME";
constexpr std::string_view kOutputName = "OUTPUT NAME";
constexpr std::size_t kNodeNameLength = 7;  // room for the node character in an 8-character name
static_assert(kMaxEntries == 30, "the text below names the table's room");
constexpr std::string_view kIgnoredHead = " Only the first 30 screen entries are used; ignored: ";
constexpr std::string_view kIgnoredTail = " more";

// An option is on when the last non-blank character of its line is Y: CYCLE Y and CYCLE=Y
// switch it on, CYCLE YES (which ends in S) and a bare CYCLE switch it off.
bool OptionOf(std::string_view line) { return RightPart(TrimRight(line), 1) == "Y"; }

std::string NameAfter(std::string_view line, std::string_view keyword) {
  return TrimLeft(line.substr(keyword.size()));
}

// Entries beyond the table's room are counted, not stored.
struct Reading {
  ScreenEntry pending;  // filled by INPUT NAME, closed by OUTPUT NAME
  int ignored = 0;
};

ControlLine TakeLine(RunContext& context, Reading& reading, std::string_view line) {
  if (line.starts_with(kComment)) return ControlLine::kComment;
  if (line.starts_with(kCycle)) {
    context.cycle = OptionOf(line);
    return ControlLine::kCycle;
  }
  if (line.starts_with(kAscii)) {
    context.asciiScreens = OptionOf(line);
    return ControlLine::kAscii;
  }
  if (line.starts_with(kAvatar)) {
    context.avatarScreens = OptionOf(line);
    return ControlLine::kAvatar;
  }
  if (line.starts_with(kInputName)) {
    reading.pending.inputName = NameAfter(line, kInputName);
    return ControlLine::kInputName;
  }
  if (!line.starts_with(kOutputName)) return ControlLine::kNothing;
  reading.pending.outputName = NameAfter(line, kOutputName);
  if (context.entries.size() < kMaxEntries) {
    context.entries.push_back(reading.pending);
  } else {
    ++reading.ignored;
  }
  reading.pending = {};
  return ControlLine::kOutputName;
}

void ShowIgnored(int ignored) {
  ShowLine(std::string(kIgnoredHead) + NumberText(static_cast<float>(ignored)) + std::string(kIgnoredTail));
}

// The control file where the run looks first (ProgramDir, or the working directory), open
// for reading; an empty one there is deleted and the drive searched. A file the search finds
// elsewhere on the drive may be a caller's upload: when it is empty (or gone) it stays as it
// is, nothing is made in its place, and the run ends as when none is found.
TextFile OpenControlFile(RunContext& context) {
  const std::string first = InProgramDir(context, context.controlFileName);
  const std::string programDir = context.programDir;
  context.controlFileName = first;
  // A SKORVEL that leads nowhere fails here first: the report then says what is wrong with it.
  context.failureCause = DirectoryVariableCause(context.drives, kProgramVariable, programDir);
  ProbedFile probed = ProbeTellingRefusedLink(context, context.controlFileName, kControlFileLimit);
  context.failureCause.clear();
  // The probe has the whole file open for reading: the lines are read from it.
  if (!probed.empty) return std::move(probed.file);
  // An empty file goes; a missing one (a link that names nothing among them) was only looked for.
  probed.file.Close();
  if (probed.present) skorvel::DeleteFile(context.drives, context.controlFileName);
  const std::string drive = SearchControlFile(context);
  std::optional<ProbedFile> found = ProbeIfPresent(context.drives, context.controlFileName, kControlFileLimit);
  if (found && !found->empty) {
    // Taken from another directory than the sysop may think: the report names it.
    ShowLine(FoundBySearchLine(context.controlFileName, drive));
    return std::move(found->file);
  }
  if (found) found->file.Close();
  EndControlFileMissing(
      LookedForLine(context, first, programDir, drive, context.controlFileName, found ? "empty" : "not there"));
}

}  // namespace

// Blanks at the name's right are dropped first: they would stand inside the name before the
// node character ("WEL 1"), which no copy command can take.
void GiveNodeCharacter(RunContext& context) {
  for (ScreenEntry& entry : context.entries) {
    std::string& name = entry.outputName;
    name = TrimRight(name);
    if (name.size() > kNodeNameLength) name.resize(kNodeNameLength);
    name += context.nodeSuffix;
  }
}

// The names are trimmed as the entry walk trims them.
void CheckNames(RunContext& context) {
  for (std::size_t index = 0; index < context.entries.size(); ++index) {
    const ScreenEntry& entry = context.entries[index];
    const std::string inputName = Trim(entry.inputName);
    const std::string outputName = Trim(entry.outputName);
    if (IsScreenName(inputName) && IsScreenName(outputName)) continue;
    // A name refused: the failure names its entry, 1 for the first; a tab in it, which the
    // report would not show, is named below it.
    const int number = static_cast<int>(index) + 1;
    const std::string where = " " + NumberText(static_cast<float>(number)) + " OF " + context.controlFileName;
    context.failureCause = ControlCharacterCause(kInputName, inputName, number);
    RequireScreenName(inputName, std::string(kInputName) + where);
    context.failureCause = ControlCharacterCause(kOutputName, outputName, number);
    RequireScreenName(outputName, std::string(kOutputName) + where);
    context.failureCause.clear();
  }
}

int ReadControlLines(RunContext& context, TextFile& file, const ControlLineSeen& seen) {
  context.entries.clear();
  Reading reading;
  while (!file.AtEnd()) {
    // A Linux editor's LF ends a line as a DOS editor's CR LF does.
    const std::string upper = UpperCase(file.ReadLine(LineEnds::kAny));
    const ControlLine kind = TakeLine(context, reading, upper);
    if (seen) seen(upper, kind);
  }
  return reading.ignored;
}

void ReadControlFile(RunContext& context) {
  TextFile file = OpenControlFile(context);
  const int ignored = ReadControlLines(context, file);
  file.Close();

  if (ignored > 0) ShowIgnored(ignored);
  if (context.nodeMode) GiveNodeCharacter(context);
  CheckNames(context);
}

std::vector<ScreenEntry> EntriesOfControlFile(dos::RunDrives& drives, std::string_view name) {
  std::optional<TextFile> file = TextFile::OpenIfPresent(drives, name, kControlFileLimit);
  if (!file) return {};
  RunContext other{drives};
  ReadControlLines(other, *file);
  file->Close();
  return std::move(other.entries);
}

}  // namespace skorvel
