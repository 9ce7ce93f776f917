// The drive-wide search: "cd" for the drive, "attrib /s" for every control file on it.
#include "site/control_file_search.h"

#include <optional>
#include <string_view>

#include "run/command_runner.h"
#include "site/cause_lines.h"
#include "text/console.h"
#include "text/files.h"
#include "text/text.h"

namespace skorvel {
namespace {

constexpr std::string_view kDriveFile = "drv";
constexpr std::string_view kListingFile = "where.ctl";
constexpr int kPathColumn = 9;  // the attribute columns take 1 to 8
constexpr std::string_view kEveryNodePattern = "skorvel?.ctl";  // "?" also stands for no character
constexpr std::string_view kBaseName = "SKORVEL";
constexpr std::string_view kExtension = ".CTL";

// Only three names can be found: the control files without a node, and of nodes 1 and 2.
bool SearchFindsNode(const RunContext& context) {
  return !context.nodeMode || context.nodeSuffix == "1" || context.nodeSuffix == "2";
}

bool FitsNode(const RunContext& context, std::string_view upperLine) {
  if (upperLine.ends_with("SKORVEL.CTL") && !context.nodeMode) return true;
  if (upperLine.ends_with("SKORVEL1.CTL") && context.nodeSuffix == "1") return true;
  if (upperLine.ends_with("SKORVEL2.CTL") && context.nodeSuffix == "2") return true;
  return false;
}

std::string CurrentDrive(const RunContext& context) {
  std::string drive;
  ReadCommandOutput(context, kDriveCommand, kDriveFile, [&](TextFile& listing) { drive = DriveOfListing(listing); });
  return drive;
}

ControlFileDecision SearchDrive(const RunContext& context, const std::string& drive) {
  ControlFileDecision decision;
  ReadCommandOutput(context, SearchCommand(drive), kListingFile,
                    [&](TextFile& listing) { decision = DecideControlFile(context, listing); });
  return decision;
}

// Two control files that fit: either may be a caller's upload (a file area is on the same
// drive), so the run takes neither and names both for the sysop to settle.
[[noreturn]] void EndOnSeveral(const RunContext& context, const std::string& drive,
                               const std::vector<std::string>& paths) {
  const std::string reason = SeveralControlFiles(context, drive);
  ShowLine();
  ShowLine(" " + reason);
  for (const std::string& path : paths) ShowLine("   " + path);
  if (const std::string cause = UnsetDrivesCause(); !cause.empty()) ShowLine(CauseLine(cause));
  ShowLine(context.programDir.empty()
               ? " Keep one of them, in a directory that SKORVEL names (SKORVEL is not set)."
               : " Keep one of them, in " + context.programDir + ", where it is read without a search.");
  ShowLine(" No screen was changed.");
  ShowLine();
  throw EarlyEnd{reason};
}

// The path of a listing line: after its 8 attribute columns, blanks at its left removed.
std::string PathOfLine(std::string_view line) {
  return TrimLeft(MiddlePart(line, kPathColumn, static_cast<int>(line.size())));
}

// A listed file named as some node's control file: SKORVEL.CTL, or SKORVEL and one character
// before .CTL (never a wildcard, which a line that names the pattern itself holds).
bool NamesAControlFile(std::string_view upperLine) {
  const std::string name = LastPart(upperLine);
  if (!name.starts_with(kBaseName) || !name.ends_with(kExtension)) return false;
  const std::size_t middle = name.size() - kBaseName.size() - kExtension.size();
  if (middle == 0) return true;
  const char node = name[kBaseName.size()];
  return middle == 1 && node != '?' && node != '*';
}

}  // namespace

ControlFileDecision DecideControlFile(const RunContext& context, TextFile& listing,
                                      const std::function<bool(const std::string&)>& leftOut) {
  ControlFileDecision decision;
  while (!listing.AtEnd()) {
    std::string path = FittingPath(context, listing.ReadLine());
    if (!path.empty() && !(leftOut && leftOut(path))) decision.fitting.push_back(std::move(path));
  }
  using Kind = ControlFileDecision::Kind;
  decision.kind = decision.fitting.empty() ? Kind::kNoneFits : decision.fitting.size() > 1 ? Kind::kSeveralFit : Kind::kTaken;
  return decision;
}

std::string DriveOfListing(TextFile& cdListing) { return LeftPart(cdListing.ReadLine(), 2); }

std::string SearchCommand(const std::string& drive) { return "attrib " + drive + "\\skorvel*.ctl/s"; }

std::string ControlFilesCommand(const RunContext& context) {
  return "attrib " + InProgramDir(context, std::string(kEveryNodePattern));
}

std::vector<std::string> ControlFilesOfListing(TextFile& listing) {
  std::vector<std::string> paths;
  while (!listing.AtEnd()) {
    const std::string line = listing.ReadLine();
    if (NamesAControlFile(UpperCase(line))) paths.push_back(PathOfLine(line));
  }
  return paths;
}

std::vector<std::string> ControlFilesInProgramDir(const RunContext& context) {
  const std::string command = ControlFilesCommand(context);
  // A look of the run's own, no step of the rotation: through the built-in interpreter it is
  // taken in memory, as skorvel --check takes it, and the scratch file is left for the census.
  if (std::optional<TextFile> listing = ListedByBuiltIn(context, command, context.scratchFileName))
    return ControlFilesOfListing(*listing);
  std::vector<std::string> paths;
  ReadCommandOutput(context, command, context.scratchFileName,
                    [&](TextFile& listing) { paths = ControlFilesOfListing(listing); });
  return paths;
}

std::string SeveralControlFiles(const RunContext& context, const std::string& drive) {
  return "More than one control file skorvel" + context.nodeSuffix + ".CTL on drive " + drive;
}

std::string FittingPath(const RunContext& context, std::string_view line) {
  if (!FitsNode(context, UpperCase(line))) return {};
  return PathOfLine(line);
}

std::string LookedForLine(const RunContext& context, const std::string& first, const std::string& programDir,
                          const std::string& drive, const std::string& found, std::string_view foundState) {
  const std::string name = LastPart(first);
  const std::string where = " Looked for " + (programDir.empty() ? name + " in the working directory" : first);
  if (!found.empty()) return where + ", then on drive " + drive + ", where " + found + " is " + std::string(foundState);
  if (!SearchFindsNode(context))
    return where + "; the search of drive " + drive + " finds only " + std::string(kSearchFinds);
  return where + ", then for " + name + " on all of drive " + drive;
}

std::string FoundBySearchLine(const std::string& path, const std::string& drive) {
  return " Using control file " + path + ", found by the search of drive " + drive;
}

void EndControlFileMissing(std::string_view lookedFor) {
  ClearScreen();
  LocateCursor(3, 1);
  ShowLine(lookedFor);
  // Without SKORVEL_DRIVES the drive searched is the whole host, and a file looked for lies below /.
  if (const std::string cause = UnsetDrivesCause(); !cause.empty()) ShowLine(CauseLine(cause));
  LocateCursor(5, 2);
  ShowLine(kControlFileMissing);
  Beep();
  ShowLine();
  ShowLine();
  throw EarlyEnd{std::string(kControlFileMissing)};
}

std::string SearchControlFile(RunContext& context) {
  const std::string drive = CurrentDrive(context);
  ControlFileDecision decision = SearchDrive(context, drive);
  using Kind = ControlFileDecision::Kind;
  if (decision.kind == Kind::kNoneFits)
    EndControlFileMissing(LookedForLine(context, context.controlFileName, context.programDir, drive));
  if (decision.kind == Kind::kSeveralFit) EndOnSeveral(context, drive, decision.fitting);
  context.controlFileName = decision.Taken();
  context.programDir.clear();
  return drive;
}

}  // namespace skorvel
