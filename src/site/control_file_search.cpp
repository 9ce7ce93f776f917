// The drive-wide search: "cd" for the drive, "attrib /s" for every control file on it.
#include "site/control_file_search.h"

#include <algorithm>
#include <string_view>

#include "dos/dos_name.h"
#include "run/console.h"
#include "run/files.h"
#include "run/text.h"
#include "run/command_interpreter.h"

namespace skorvel {
namespace {

constexpr std::string_view kDriveFile = "drv";
constexpr std::string_view kListingFile = "where.ctl";
constexpr std::string_view kMissingMessage = "SKORVEL.CTL FILE MISSING";
constexpr int kPathColumn = 9;  // the attribute columns take 1 to 8
constexpr std::string_view kEveryNodePattern = "skorvel?.ctl";  // "?" also stands for no character
constexpr std::string_view kBaseName = "SKORVEL";
constexpr std::string_view kExtension = ".CTL";

// Only three names can be found: the control files without a node, and of nodes 1 and 2.
bool FitsNode(const RunContext& context, std::string_view upperLine) {
  if (upperLine.ends_with("SKORVEL.CTL") && !context.nodeMode) return true;
  if (upperLine.ends_with("SKORVEL1.CTL") && context.nodeSuffix == "1") return true;
  if (upperLine.ends_with("SKORVEL2.CTL") && context.nodeSuffix == "2") return true;
  return false;
}

std::string CurrentDrive() {
  std::string drive;
  ReadCommandOutput(kDriveCommand, kDriveFile, [&](TextFile& listing) { drive = DriveOfListing(listing); });
  return drive;
}

// The path of the first file on the drive that fits the node; empty when none does.
std::string FirstFittingPath(const RunContext& context, const std::string& drive) {
  std::string path;
  ReadCommandOutput(SearchCommand(drive), kListingFile, [&](TextFile& listing) {
    while (!listing.AtEnd() && path.empty()) path = FittingPath(context, listing.ReadLine());
  });
  return path;
}

[[noreturn]] void EndMissing() {
  ClearScreen();
  LocateCursor(5, 2);
  ShowLine(kMissingMessage);
  Beep();
  ShowLine();
  ShowLine();
  throw EarlyEnd{std::string(kMissingMessage)};
}

// The path of a listing line: after its 8 attribute columns, blanks at its left removed.
std::string PathOfLine(std::string_view line) {
  return TrimLeft(MiddlePart(line, kPathColumn, static_cast<int>(line.size())));
}

// A listed file named as some node's control file: SKORVEL.CTL, or SKORVEL and one character
// before .CTL (never a wildcard, which a line that names the pattern itself holds).
bool NamesAControlFile(std::string_view upperLine) {
  const std::size_t slash = upperLine.rfind('\\');
  const std::string_view name = slash == std::string_view::npos ? upperLine : upperLine.substr(slash + 1);
  if (!name.starts_with(kBaseName) || !name.ends_with(kExtension)) return false;
  const std::size_t middle = name.size() - kBaseName.size() - kExtension.size();
  if (middle == 0) return true;
  const char node = name[kBaseName.size()];
  return middle == 1 && node != '?' && node != '*';
}

}  // namespace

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
  std::vector<std::string> paths;
  ReadCommandOutput(ControlFilesCommand(context), context.scratchFileName,
                    [&](TextFile& listing) { paths = ControlFilesOfListing(listing); });
  return paths;
}

std::string FittingPath(const RunContext& context, std::string_view line) {
  if (!FitsNode(context, UpperCase(line))) return {};
  return PathOfLine(line);
}

void SearchControlFile(RunContext& context, std::vector<std::string>& pathsFound) {
  const std::string path = FirstFittingPath(context, CurrentDrive());
  if (path.empty()) EndMissing();
  const bool foundBefore = std::any_of(pathsFound.begin(), pathsFound.end(),
                                       [&](const std::string& earlier) { return dos::EqualIgnoringCase(earlier, path); });
  if (foundBefore) EndMissing();
  pathsFound.push_back(path);
  context.controlFileName = path;
  context.programDir.clear();
}

}  // namespace skorvel
