// skorvel-command /C "LINE": the built-in command interpreter as a program of its own; with
// SKORVEL_EXIT_STATUS=1 its exit status tells a script how the line went, as skorvel's does.
#include <cstdlib>
#include <new>
#include <string>

#include "dos/command/command_output.h"
#include "dos/command/interpreter.h"
#include "dos/command_tail.h"
#include "dos/dos_name.h"
#include "dos/drives.h"
#include "dos/failure.h"
#include "dos/terminal.h"
#include "driver/run_end.h"
#include "run/command_runner.h"
#include "run/program_options.h"
#include "site/program_start.h"

namespace {

using skorvel::RunEnd;

constexpr std::string_view kUsage = "Usage: skorvel-command /C LINE";

// Every way the line can go: what DOS showed is the same whatever the status says.
RunEnd::Kind RunLine(const skorvel::ProgramStart& start, int argc, char** argv, int slashC) {
  if (!start.drivesError.empty()) {
    dos::ShowDriveSetupError(start.drivesError);
    return RunEnd::Kind::kEarlyEnd;
  }
  const dos::BbsRights& rights = start.rights;
  const std::string line = dos::JoinedArguments(argc, argv, slashC + 1);
  // The same limit as a run's, so that a line tried here runs the same way in a run.
  if (line.size() > skorvel::kMaxCommandLine) {
    dos::command::ShowError(dos::MessageOf(dos::kIllegalFunctionCall));
    return RunEnd::Kind::kEarlyEnd;
  }
  // Root that could not become the BBS's user lists and looks (that writes nothing), but makes
  // no file: a copy or a ">" as root would write where another account may have put a link.
  if (rights.kind == dos::BbsRights::Kind::kRefused) {
    dos::command::ShowError(rights.line + ": nothing was run");
    return RunEnd::Kind::kEarlyEnd;
  }
  if (rights.WritesNothing() && dos::command::WritesFiles(line)) {
    dos::command::ShowError(rights.line + ": the line writes a file and was not run");
    return RunEnd::Kind::kEarlyEnd;
  }
  using Ending = dos::command::BuiltInResult::Ending;
  try {
    const Ending ending = dos::command::RunBuiltIn(start.drives, line).ending;
    // A copy without its source, one that failed, and any line DOS answered with why it could
    // not be done ("File not found", "Bad command or file name") did not do what it asks.
    return ending == Ending::kShown || ending == Ending::kCopied ? RunEnd::Kind::kDone : RunEnd::Kind::kFailure;
  } catch (const dos::Failure& failure) {
    dos::command::ShowError(dos::MessageOf(failure.code));
  } catch (const std::bad_alloc&) {
    dos::command::ShowError(dos::MessageOf(dos::kOutOfMemory));
  }
  return RunEnd::Kind::kFailure;
}

}  // namespace

// The words after /C are the command line, joined by single blanks as a DOS command tail is.
int main(int argc, char** argv) {
  // Started as root, the files a command makes are the BBS's user's, as those a run makes.
  const skorvel::ProgramStart start = skorvel::StartProgram();
  const char* exitStatus = std::getenv("SKORVEL_EXIT_STATUS");
  const skorvel::ProgramOptions options = skorvel::ReadProgramOptions(argc, argv);
  if (options.request != skorvel::OptionRequest::kRun) {
    skorvel::AnswerRequest(skorvel::Program::kSkorvelCommand, options, SKORVEL_VERSION);
    const bool unknown = options.request == skorvel::OptionRequest::kUnknown;
    return skorvel::ExitStatus(unknown ? RunEnd::Kind::kEarlyEnd : RunEnd::Kind::kAnswered, exitStatus);
  }
  const int slashC = options.firstOperand;
  if (argc <= slashC || !dos::EqualIgnoringCase(argv[slashC], "/C")) {
    dos::command::ShowError(kUsage);
    return skorvel::ExitStatus(RunEnd::Kind::kEarlyEnd, exitStatus);
  }
  const RunEnd::Kind end = RunLine(start, argc, argv, slashC);
  dos::FlushStandardOutput();
  return skorvel::ExitStatus(end, exitStatus);
}
