// The site read in a run's order (command line, environment, control file, CONFIG.RA, state
// file, entries) with the run's own readers; where a run would write a scratch file, the
// check takes the same listing in memory, and where a run would probe, it opens for reading.
#include "check/site_check.h"

#include <algorithm>
#include <optional>

#include "check/entry_check.h"
#include "check/problems.h"
#include "check/site_files.h"
#include "dos/command/interpreter.h"
#include "dos/dos_name.h"
#include "dos/host_file.h"
#include "dos/host_path.h"
#include "dos/link_rule.h"
#include "rotation/output_name_check.h"
#include "rotation/state_file.h"
#include "run/node_arguments.h"
#include "site/bbs_config_reader.h"
#include "site/cause_lines.h"
#include "site/control_file_reader.h"
#include "site/control_file_search.h"
#include "site/environment_capture.h"
#include "text/files.h"
#include "text/number_text.h"
#include "text/text.h"

namespace skorvel::check {
namespace {

// The most characters of a control-file line that a problem quotes: a line of exactly 40 is shown
// whole, one of 41 is cut to 40 and ends in "...".
constexpr std::size_t kQuotedRoom = 40;

TextFile Listing(dos::RunDrives& drives, std::string_view command) {
  return TextFile::OverBytes(dos::command::ListInMemory(drives, command), command);
}

// A control-file line as the report quotes it: control characters (a tab) as blanks, cut short.
std::string Quoted(const std::string& line) {
  std::string text = line.substr(0, kQuotedRoom);
  // Without the cast, bytes from 128 up would be negative where char is signed, count as below 32
  // and be blanked too.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return "\"" + text + (line.size() > kQuotedRoom ? "...\"" : "\"");
}

class SiteReading {
 public:
  explicit SiteReading(SiteCheck& check)
      : check_(check), context_(check.context), drives_(check.context.drives), problems_(check.problems) {}

  void Read(std::string_view commandTail) {
    if (!SetNodeFiles(context_, commandTail)) {
      problems_.Add("the command line names no node: a run shows \"" + std::string(kCommandLineError) + "\"; give #1, #2, ...");
      return;
    }
    TakeEnvironment();
    std::optional<TextFile> control = FindControlFile();
    if (!control) return;
    ReadControlLinesOf(*control);
    if (!ReadConfiguration()) return;
    check_.started = true;
    ReadState();
    for (std::size_t index = 0; index < context_.entries.size(); ++index)
      check_.entries.push_back(CheckEntry(context_, static_cast<int>(index) + 1, problems_));
    TellCaseTwins();
  }

 private:
  void TakeEnvironment() {
    TextFile listing = Listing(drives_, "set");
    TakeEnvironmentListing(context_, listing);
    if (const std::optional<std::string>& comspec = context_.comspec)
      DistinctLines(check_.notes).Add("COMSPEC is " + *comspec + ": a run lists and copies through it; this check lists " +
                              "with the built-in commands");
    if (const std::optional<std::string> cause = UnwritableWorkingDirectory(drives_, context_.scratchFileName)) {
      problems_.Add(*cause);
      check_.endsAtStart = true;
    }
  }

  // The control file where a run looks first, else the first one that fits of the drive-wide search.
  std::optional<TextFile> FindControlFile() {
    const std::string first = InProgramDir(context_, context_.controlFileName);
    dos::ForgetRefusedLink();
    try {
      // The run's own probe, which makes nothing: a file that cannot be there fails where the run's does.
      std::optional<TextFile> file = TextFile::OpenChecked(drives_, first, kControlFileLimit);
      if (file && !file->AtEnd()) {
        check_.controlFound = context_.programDir.empty() ? "in the working directory (SKORVEL is not set)"
                                                          : "in SKORVEL's directory " + context_.programDir;
        return Found(first, std::move(file));
      }
      if (file) problems_.Add(first + " is empty: a run deletes it and searches the drive");
      return Search(first);
    } catch (const dos::Failure& failure) {
      problems_.Add("the control file: " + RunEndsWith(failure) + FailureCauseAfter(kProgramVariable, context_.programDir));
      return std::nullopt;
    }
  }

  // Stores the name in the context as well as in the result: the later steps build their messages,
  // and the search for other nodes' control files, from the context.
  std::optional<TextFile> Found(const std::string& name, std::optional<TextFile> file) {
    check_.controlFile = name;
    context_.controlFileName = name;
    return file;
  }

  std::optional<TextFile> Search(const std::string& first) {
    TextFile drives = Listing(drives_, kDriveCommand);
    const std::string drive = DriveOfListing(drives);
    TextFile listing = Listing(drives_, SearchCommand(drive));
    // An empty file where a run looks first is gone by the time its search lists the drive.
    const std::string firstHost = HostPathOf(drives_, first);
    const ControlFileDecision decision =
        DecideControlFile(context_, listing,
                          [&](const std::string& path) { return HostPathOf(drives_, path) == firstHost; });
    const std::vector<std::string>& fitting = decision.fitting;
    using Kind = ControlFileDecision::Kind;
    if (decision.kind == Kind::kNoneFits) {
      problems_.Add("no control file: " + first + " is not there, and the search of drive " + drive +
                    " finds none that fits (it finds only " + std::string(kSearchFinds) + "): a run ends " +
                    "with \"" + std::string(kControlFileMissing) + "\"" + DrivesHint());
      return std::nullopt;
    }
    // More than one may hold a caller's upload: a run takes none of them.
    if (decision.kind == Kind::kSeveralFit) {
      problems_.Add("the search of drive " + drive + " finds " + NumberText(static_cast<int>(fitting.size())) +
                    " control files that fit, " + Joined(fitting) + ": a run takes none and ends with \"" +
                    SeveralControlFiles(context_, drive) + "\"; keep one, in " +
                    (context_.programDir.empty() ? "a directory that SKORVEL names" : context_.programDir) +
                    DrivesHint());
      return std::nullopt;
    }
    // One found elsewhere on the drive that is empty stays there, and a run ends as with none.
    const std::string& path = decision.Taken();
    std::optional<TextFile> file = TextFile::OpenIfPresent(drives_, path, kControlFileLimit);
    if (!file || file->AtEnd()) {
      problems_.Add("the search of drive " + drive + " finds only " + path + ", which is " +
                    (file ? "empty" : "not there") + ": a run leaves it and ends with \"" + std::string(kControlFileMissing) + "\"");
      return std::nullopt;
    }
    check_.controlFound = "by the search of drive " + drive + ", as " + first + " is " +
                          (IsPresent(drives_, first) ? "empty" : "not there");
    context_.programDir.clear();
    TellStateFileBesideTheRun(path);
    return Found(path, std::move(file));
  }

  // A control file the search found is read where it lies, but the state file goes where a run
  // with SKORVEL unset keeps it: in the working directory, not beside the control file.
  void TellStateFileBesideTheRun(const std::string& controlFile) {
    const std::string state = InProgramDir(context_, context_.stateFileName);
    TextFile cd = Listing(drives_, kDriveCommand);
    const std::string workingDirectory = cd.AtEnd() ? std::string() : cd.ReadLine();
    const std::string host = HostPathOf(drives_, state);
    DistinctLines(check_.notes).Add("the control file " + controlFile + " comes from the search of the drive: a run keeps " +
                            "its state file " + state + " in the working directory " + workingDirectory +
                            (host.empty() ? "" : " (" + host + ")") + ", not beside the control file");
  }

  void ReadControlLinesOf(TextFile& file) {
    int number = 0;
    int pendingLine = 0;  // the INPUT NAME line that waits for its OUTPUT NAME
    std::string pendingName;
    const std::string at = context_.controlFileName + " line ";
    const int ignored = ReadControlLines(context_, file, [&](const std::string& line, ControlLine kind) {
      ++number;
      const std::string where = at + NumberText(number) + " " + Quoted(line);
      switch (kind) {
        case ControlLine::kNothing:
          if (!Trim(line).empty()) problems_.Add(where + " means nothing: no comment (;), option or name begins so");
          break;
        case ControlLine::kCycle:
        case ControlLine::kAscii:
        case ControlLine::kAvatar: {
          const std::string option = RightPart(TrimRight(line), 1);
          if (option != "Y" && option != "N")
            problems_.Add(where + " sets its option to \"" + option + "\", which is off: only a last character Y " +
                          "turns it on");
          break;
        }
        case ControlLine::kInputName:
          if (pendingLine != 0)
            problems_.Add(at + NumberText(pendingLine) + ": INPUT NAME " + pendingName + " is replaced by line " +
                          NumberText(number) + " before any OUTPUT NAME");
          pendingLine = number;
          pendingName = TrimLeft(line.substr(10));
          break;
        case ControlLine::kOutputName:
          if (pendingLine == 0) problems_.Add(where + " has no INPUT NAME before it: the entry's input name is empty");
          pendingLine = 0;
          break;
        case ControlLine::kComment:
          break;
      }
    });
    file.Close();
    if (pendingLine != 0)
      problems_.Add(at + NumberText(pendingLine) + ": INPUT NAME " + pendingName + " has no OUTPUT NAME after it and is " +
                    "dropped");
    if (ignored > 0)
      problems_.Add(context_.controlFileName + " holds " + NumberText(static_cast<int>(context_.entries.size()) + ignored) +
                    " entries: a run uses the first 30");
    if (context_.nodeMode) GiveNodeCharacter(context_);
    try {
      CheckNames(context_);
    } catch (const dos::Failure& failure) {
      problems_.Add(RunEndsWith(failure) + (context_.failureCause.empty() ? "" : "; " + context_.failureCause));
      context_.failureCause.clear();
    }
    TellOutputNamesRefused();
    TellLongName(context_.controlFileName, problems_);
  }

  // The output names a run refuses before it changes anything: variants of this node's input
  // names or of another node's beside it, and default ASCII screens.
  void TellOutputNamesRefused() {
    if (context_.entries.empty()) return;
    std::vector<NodeControlFile> others;
    try {
      TextFile listing = Listing(drives_, ControlFilesCommand(context_));
      others = OtherNodesControlFiles(context_, ControlFilesOfListing(listing));
    } catch (const dos::Failure& failure) {
      problems_.Add("the other nodes' control files: " + RunEndsWith(failure));
    }
    const std::string refused = ": a run ends before it changes anything";
    for (const VariantOutput& pair : OutputNamesOfVariants(context_, others))
      problems_.Add("OUTPUT NAME " + pair.outputName + " (entry " + NumberText(static_cast<int>(pair.outputIndex) + 1) +
                    ") is a variant of INPUT NAME " + pair.inputName + " (entry " +
                    NumberText(static_cast<int>(pair.inputIndex) + 1) +
                    (pair.controlFile.empty() ? "" : " of " + pair.controlFile) + ")" + refused);
    for (const DefaultScreenOutput& output : OutputNamesOfDefaultScreens(context_))
      problems_.Add("OUTPUT NAME " + output.outputName + " (entry " + NumberText(static_cast<int>(output.outputIndex) + 1) +
                    ") would write the default ASCII screen DEF" + NumberText(output.entryNumber) + ".ASC of entry " +
                    NumberText(output.entryNumber) + " (ASC Y)" + refused);
  }

  // What a run that fails at RA's or SKORVEL's files shows of the variable below its report.
  std::string CauseAfter(std::string_view variable, const std::string& value) const {
    const std::string cause = DirectoryVariableCause(drives_, variable, value);
    return cause.empty() ? "" : "; " + cause;
  }
  // A failure's cause as a run tells it: the variable's, else the link the rule refused on the way.
  std::string FailureCauseAfter(std::string_view variable, const std::string& value) const {
    const std::string cause = CauseAfter(variable, value);
    const std::string link = RefusedLinkCause();
    return !cause.empty() || link.empty() ? cause : "; " + link;
  }
  std::string RaHint() const { return CauseAfter(kBbsVariable, context_.bbsDirectory); }
  static std::string DrivesHint() {
    const std::string cause = UnsetDrivesCause();
    return cause.empty() ? "" : "; " + cause;
  }

  bool ReadConfiguration() {
    if (context_.bbsDirectory.empty()) {
      problems_.Add("RA is not set: a run ends with \"" + std::string(kRaUnset) + "\"; set it to the " +
                    std::string("BBS directory, such as C:\\RA"));
      return false;
    }
    const std::string configName = ConfigFileName(context_);
    dos::ForgetRefusedLink();
    try {
      // The run's probe, and its reading of the fields from the file the probe opened.
      std::optional<TextFile> probe = TextFile::OpenChecked(drives_, configName, kFirstByteOnly);
      if (!probe || probe->AtEnd()) {
        const std::string host = HostPathOf(drives_, configName);
        problems_.Add(configName + (host.empty() ? "" : " (" + host + ")") + (probe ? " is empty" : " is not there") +
                      ": a run ends with \"" + std::string(kConfigMissing) + "\"" +
                      RaHint());
        return false;
      }
      ReadSiteDetails(context_, probe->Host());
      probe->Close();
    } catch (const dos::Failure& failure) {
      problems_.Add(configName + ": " + RunEndsWith(failure) + FailureCauseAfter(kBbsVariable, context_.bbsDirectory));
      return false;
    }
    try {
      CheckTextPath(context_, configName);
    } catch (const dos::Failure& failure) {
      problems_.Add(RunEndsWith(failure));
    }
    // TextPath is a plain prefix of the screens' names: without its "\" they lie beside it.
    if (!context_.textPath.ends_with('\\'))
      problems_.Add("the text directory " + context_.textPath + " in " + configName + " does not end in \\: a run " +
                    "looks for the screens beside it, as " + context_.textPath + "LOGO1.ans");
    return true;
  }

  void ReadState() {
    context_.stateFileName = InProgramDir(context_, context_.stateFileName);
    check_.stateFile = context_.stateFileName;
    TellLongName(check_.stateFile, problems_);
    const int entries = static_cast<int>(context_.entries.size());
    // Without entries a run neither reads nor writes the state file: its numbers wait for them.
    if (entries == 0) {
      problems_.Add(check_.controlFile + " holds no INPUT NAME and OUTPUT NAME pair: a run rotates nothing and " +
                    "leaves " + check_.stateFile + " as it was");
      try {
        ReadStateNumbers();
      } catch (const dos::Failure&) {
        // A state file a run does not touch fails it nothing.
      }
      return;
    }
    // A run probes, deletes and saves the state file before and after the entries; what fails
    // there fails as the run's own step does.
    try {
      const bool empty = ReadStateNumbers();
      if (empty) {
        TellEmptyStateFile();
        dos::CheckDeletable(drives_, check_.stateFile);
      }
    } catch (const dos::Failure& failure) {
      problems_.Add(check_.stateFile + Refused(failure) + ": " + RunEndsWith(failure) + " before it changes anything" +
                    ChownHint(failure));
      check_.endsAtStart = true;
      return;
    }
    if (check_.stateNumbers > 0 && check_.stateNumbers != entries)
      problems_.Add(check_.stateFile + " holds " + NumberText(check_.stateNumbers) + " numbers for " +
                    NumberText(entries) + " entries: each number belongs to the entry at its place, " +
                    "so entries added, removed or moved since take another entry's rotation");
    try {
      dos::CheckReplaceable(drives_, check_.stateFile);
    } catch (const dos::Failure& failure) {
      problems_.Add(check_.stateFile + Refused(failure) + ": " + RunEndsWith(failure) +
                    ", its save after it installs the screens" + ChownHint(failure));
    }
  }

  // The numbers of the state file through the probe a run takes (it makes nothing); true for a
  // file there with no data (empty, or Ctrl-Z first), which a run deletes.
  bool ReadStateNumbers() {
    std::optional<TextFile> file = TextFile::OpenChecked(drives_, check_.stateFile, kStateFileLimit);
    if (!file) {
      DistinctLines(check_.notes).Add("no state file yet: rotation starts every entry at variant 1");
      return false;
    }
    const bool empty = file->AtEnd();
    // A run reads one number per entry; the check counts those after them too.
    int numbers = static_cast<int>(skorvel::ReadStateNumbers(context_, *file));
    while (ReadStateNumber(*file)) ++numbers;
    check_.stateNumbers = numbers;
    file->Close();
    return empty;
  }

  void TellEmptyStateFile() {
    const std::optional<std::string> bytes = BytesOf(drives_, check_.stateFile);
    const bool ctrlZ = bytes && !bytes->empty();
    DistinctLines(check_.notes).Add(check_.stateFile +
                            (ctrlZ ? std::string(" begins with Ctrl-Z, which ends its data: it holds no numbers, as an "
                                                 "empty one does")
                                   : std::string(" is empty")) +
                            "; a run deletes it before the entries, also a run that ends early, and starts every " +
                            "entry at variant 1");
  }

  static bool IsRefusal(const dos::Failure& failure) {
    return failure.code == dos::kAccessError || failure.code == dos::kPermissionDenied;
  }
  std::string Refused(const dos::Failure& failure) const {
    return IsRefusal(failure) ? RefusalCause(drives_, check_.stateFile) : std::string();
  }
  std::string ChownHint(const dos::Failure& failure) const {
    return failure.code == dos::kAccessError && !dos::IsDirectoryName(drives_, check_.stateFile)
               ? "; chown it to the BBS's user"
               : "";
  }

  void TellCaseTwins() {
    std::vector<std::string> directories;
    for (const std::string& name : {context_.textPath + "X", check_.stateFile, check_.controlFile}) {
      const std::string host = HostPathOf(drives_, name);
      if (host.empty()) continue;
      const std::string directory(dos::HostDirectoryOf(host));
      if (std::find(directories.begin(), directories.end(), directory) != directories.end()) continue;
      directories.push_back(directory);
      for (const auto& [seen, hidden] : CaseTwins(drives_, directory))
        problems_.Add(seen + " and " + hidden + " in " + directory + " differ only in letter case: DOS sees only " +
                      seen);
    }
  }

  SiteCheck& check_;
  RunContext& context_;
  dos::RunDrives& drives_;
  DistinctLines problems_;
};

}  // namespace

SiteCheck CheckSite(dos::RunDrives& drives, std::string_view commandTail) {
  SiteCheck check(drives);
  try {
    SiteReading(check).Read(commandTail);
  } catch (const dos::Failure& failure) {
    DistinctLines(check.problems).Add(RunEndsWith(failure));
  }
  return check;
}

// Status 2 goes before the count of problems: a check that read every entry still gives 2 when
// `endsAtStart` is set. Notes do not count, so a site with notes alone gives 0.
int ExitStatus(const SiteCheck& check) {
  if (!check.started || check.endsAtStart) return 2;
  return check.problems.empty() ? 0 : 1;
}

}  // namespace skorvel::check
