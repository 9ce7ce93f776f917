// The program's entry: options, the drives and the BBS's rights first, then a node's designs
// or one file's, and a line for each file.
#include "convert/convert_program.h"

#include <new>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "convert/design_files.h"
#include "convert/node_designs.h"
#include "dos/code_page.h"
#include "dos/command_tail.h"
#include "dos/run_drives.h"
#include "dos/environment_value.h"
#include "dos/failure.h"
#include "dos/terminal.h"
#include "run/program_options.h"
#include "site/program_start.h"
#include "site/environment_capture.h"

namespace skorvel::convert {
namespace {

constexpr int kDone = 0;
constexpr int kNotAllMade = 1;
constexpr int kNotStarted = 2;
constexpr std::string_view kName = "skorvel-convert: ";

struct Arguments {
  ConvertOptions options;
  std::vector<std::string> operands;
  OptionRequest request = OptionRequest::kRun;
  std::string unknown;
};

Arguments ReadArguments(int argc, const char* const* argv) {
  Arguments arguments;
  int at = 1;
  for (; at < argc; ++at) {
    const std::string_view argument = argv[at];
    if (argument == "--") {
      ++at;
      break;
    }
    if (argument == "--replace") arguments.options.replace = true;
    else if (argument == "--dry-run") arguments.options.dryRun = true;
    else if (argument == "--plain") arguments.options.glyphs = AsciiGlyphs::kPlain;
    else if (argument == "--help" || argument == "-h") arguments.request = OptionRequest::kHelp;
    else if (argument == "--version") arguments.request = OptionRequest::kVersion;
    else if (argument.starts_with("-") && argument.size() > 1 && !argument.starts_with("#")) {
      arguments.request = OptionRequest::kUnknown;
      arguments.unknown = argument;
      return arguments;
    } else {
      break;
    }
  }
  for (; at < argc; ++at) arguments.operands.emplace_back(argv[at]);
  return arguments;
}

// A file's or site's name may hold any byte: on a terminal each shows as one console cell.
void Show(const std::string& line) {
  std::string shown;
  if (dos::StandardOutputIsTerminal()) {
    for (const char c : line) dos::AppendTerminalCell(shown, c);
  } else {
    shown = line;
  }
  dos::WriteStandardOutput(shown + "\n");
}

int Refuse(const std::string& why) {
  dos::FlushStandardOutput();
  dos::WriteStandardError(std::string(kName) + why + "\n");
  return kNotStarted;
}

// FILE.ANS to FILE.ASC and FILE.AVT: the name with its extension changed.
std::string Beside(const std::string& ansi, std::string_view extension) {
  const std::size_t slash = ansi.find_last_of("/\\");
  const std::size_t dot = ansi.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? ansi.substr(0, dot) : ansi) + std::string(extension);
}

// One file's designs: host paths, read as DOS names on a drive C that is the whole host, so
// that the platform layer's rules for names, links and replacement hold for them too.
std::vector<DesignJob> FileJobs(dos::RunDrives& drives, const std::vector<std::string>& operands, std::string& error) {
  if (operands.size() > 3) {
    error = "one ANSI file at a time, and at most the two names to make from it";
    return {};
  }
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) {
    error = "the working directory cannot be had";
    return {};
  }
  dos::UseMap(drives, dos::SetUpDrives(nullptr, cwd, drives.directories).map);
  const std::string& ansi = operands[0];
  return {DesignJob{ansi, operands.size() > 1 ? operands[1] : Beside(ansi, ".ASC"),
                    operands.size() > 2 ? operands[2] : Beside(ansi, ".AVT")}};
}

int Convert(dos::RunDrives& drives, const Arguments& arguments) {
  const bool node = arguments.operands.empty() || arguments.operands[0].starts_with('#');
  std::vector<DesignJob> jobs;
  std::vector<std::string> notes;
  std::string error;
  if (node) {
    if (arguments.operands.size() > 1) return Refuse("the node argument stands alone: '#2'");
    const char* tail[] = {"", arguments.operands.empty() ? "" : arguments.operands[0].c_str()};
    NodeDesigns designs = FindNodeDesigns(drives, dos::CommandTail(arguments.operands.empty() ? 1 : 2, tail));
    error = designs.error;
    jobs = std::move(designs.jobs);
    notes = std::move(designs.notes);
  } else {
    jobs = FileJobs(drives, arguments.operands, error);
  }
  if (!error.empty()) return Refuse(error);
  for (const std::string& note : notes) Show(note);
  int made = 0, left = 0, failed = 0;
  for (const DesignJob& job : jobs)
    for (const FileOutcome& outcome : MakeDesignFiles(drives, job, arguments.options)) {
      Show(outcome.line);
      outcome.failed ? ++failed : outcome.made ? ++made : ++left;
    }
  const std::string numbers = std::to_string(made) + (arguments.options.dryRun ? " to make, " : " made, ") +
                              std::to_string(left) + " left" +
                              (failed > 0 ? ", " + std::to_string(failed) + " not made" : "");
  Show(std::string(kName) + numbers);
  dos::FlushStandardOutput();
  return failed > 0 ? kNotAllMade : kDone;
}

}  // namespace

int RunConvert(int argc, const char* const* argv) {
  // Before an option is read or a file opened, as every program: started as root, the BBS's
  // owner and group, or no file written at all.
  const ProgramStart start = StartProgram();
  const dos::BbsRights& rights = start.rights;
  const Arguments arguments = ReadArguments(argc, argv);
  if (arguments.request != OptionRequest::kRun) {
    AnswerRequest(Program::kSkorvelConvert, ProgramOptions{arguments.request, arguments.unknown, 1},
                  SKORVEL_VERSION);
    return arguments.request == OptionRequest::kUnknown ? kNotStarted : kDone;
  }
  if (!start.drivesError.empty()) {
    dos::ShowDriveSetupError(start.drivesError);
    return kNotStarted;
  }
  if (rights.WritesNothing()) {
    // RA unset: setting it is the mend, also for one file given by its host name.
    const std::optional<std::string> bbs = dos::EnvironmentValue(kBbsVariable);
    return Refuse(bbs && !bbs->empty() ? rights.line
                                       : "RA is not set: started as root, skorvel-convert writes as the owner of "
                                         "the BBS directory that RA names");
  }
  try {
    return Convert(start.drives, arguments);
  } catch (const dos::Failure& failure) {
    return Refuse(std::string(dos::MessageOf(failure.code)) + " at " + failure.place);
  } catch (const std::bad_alloc&) {
    return Refuse(std::string(dos::MessageOf(dos::kOutOfMemory)));
  }
}

}  // namespace skorvel::convert
