// The control file searched for on the whole current drive, when it is not where it belongs.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_context.h"
#include "text/files.h"

namespace skorvel {

/// The only control files the drive-wide search can find: those without a node, of node 1 and of node 2.
inline constexpr std::string_view kSearchFinds = "skorvel.CTL, skorvel1.CTL and skorvel2.CTL";

/// The message that ends a run without a control file.
inline constexpr std::string_view kControlFileMissing = "SKORVEL.CTL FILE MISSING";

/// Lists every skorvel*.ctl of the current drive with attrib and takes the one that
/// fits the node: the control file name becomes its path and ProgramDir is emptied.
/// Ends the run with "SKORVEL.CTL FILE MISSING" when none fits, and with a message
/// that names each and says to keep one in ProgramDir when more than one fits.
/// Returns the drive searched, "C:".
std::string SearchControlFile(RunContext& context);

/// What the drive-wide search decides from its listing: every path that fits the node, in the
/// listing's order; the run takes one only when it is the one that fits, none of several (either
/// may be a caller's upload). `leftOut` passes over a listed path that the run would have
/// deleted before it listed the drive (skorvel --check deletes nothing).
struct ControlFileDecision {
  enum class Kind { kNoneFits, kSeveralFit, kTaken };
  Kind kind = Kind::kNoneFits;
  std::vector<std::string> fitting;
  const std::string& Taken() const { return fitting.front(); }  // kTaken only
};
ControlFileDecision DecideControlFile(const RunContext& context, TextFile& listing,
                                      const std::function<bool(const std::string&)>& leftOut = {});

/// Where a run looked for its control file, for the line before "SKORVEL.CTL FILE MISSING":
/// `first` the name it looked for first (in ProgramDir, or alone for the working directory),
/// `programDir` as it was then; `found` the file the search found and `foundState` what it
/// is ("empty"), or both empty when the search found none.
std::string LookedForLine(const RunContext& context, const std::string& first, const std::string& programDir,
                          const std::string& drive, const std::string& found = {},
                          std::string_view foundState = {});

/// The line that names a control file the search of `drive` found, which the run then uses.
std::string FoundBySearchLine(const std::string& path, const std::string& drive);

/// Ends the run with "SKORVEL.CTL FILE MISSING" (screen cleared, row 5, a beep), the
/// line `lookedFor` of LookedForLine two rows above it.
[[noreturn]] void EndControlFileMissing(std::string_view lookedFor);

/// The first line of the message that ends a run whose search finds more than one control
/// file that fits: "More than one control file skorvel2.CTL on drive C:".
std::string SeveralControlFiles(const RunContext& context, const std::string& drive);

/// The command lines of the search: "cd" for the current drive, then the attrib listing of
/// every skorvel*.ctl on that drive.
inline constexpr std::string_view kDriveCommand = "cd";
std::string SearchCommand(const std::string& drive);

/// The drive, "C:", that the first line of a "cd" listing names.
std::string DriveOfListing(TextFile& cdListing);

/// The attrib command that lists the control files of every node in ProgramDir (the working
/// directory when it is empty), and the full paths its listing names, in name order: those
/// of skorvel.CTL and skorvel + one character + .CTL.
std::string ControlFilesCommand(const RunContext& context);
std::vector<std::string> ControlFilesOfListing(TextFile& listing);

/// The writing half: ControlFilesCommand's listing, in memory through the built-in
/// interpreter and through the scratch file through another, read by ControlFilesOfListing.
std::vector<std::string> ControlFilesInProgramDir(const RunContext& context);

/// The path that one line of the attrib listing gives when it names a control
/// file that fits the node: the line after its 8 attribute columns, blanks at its
/// left removed; empty when the line fits no node.
std::string FittingPath(const RunContext& context, std::string_view line);

}  // namespace skorvel
