// skorvel-command /C "LINE": the built-in command interpreter as a program of its own.
#include <new>
#include <string>

#include "dos/command/command_output.h"
#include "dos/command/interpreter.h"
#include "dos/command_tail.h"
#include "dos/dos_name.h"
#include "dos/drives.h"
#include "dos/failure.h"
#include "dos/terminal.h"
#include "driver/program_options.h"
#include "run/command_interpreter.h"
#include "site/bbs_rights.h"

namespace {
constexpr std::string_view kUsage = "Usage: skorvel-command /C LINE";
}

// The words after /C are the command line, joined by single blanks as a DOS command tail is.
int main(int argc, char** argv) {
  // Started as root, the files a command makes are the BBS's user's, as those a run makes.
  const dos::BbsRights rights = skorvel::TakeOnBbsRightsFirst();
  const skorvel::ProgramOptions options = skorvel::ReadProgramOptions(argc, argv);
  if (options.request != skorvel::OptionRequest::kRun) {
    skorvel::AnswerRequest(skorvel::Program::kSkorvelCommand, options, SKORVEL_VERSION);
    return 0;
  }
  const int slashC = options.firstOperand;
  if (argc <= slashC || !dos::EqualIgnoringCase(argv[slashC], "/C")) {
    dos::command::ShowError(kUsage);
    return 0;
  }
  if (!dos::InstallDrivesFromEnvironment().empty()) return 0;
  const std::string line = dos::JoinedArguments(argc, argv, slashC + 1);
  // The same limit as a run's, so that a line tried here runs the same way in a run.
  if (line.size() > skorvel::kMaxCommandLine) {
    dos::command::ShowError(dos::MessageOf(dos::kIllegalFunctionCall));
    return 0;
  }
  // Root that could not become the BBS's user lists and looks (that writes nothing), but makes
  // no file: a copy or a ">" as root would write where another account may have put a link.
  if (rights.kind == dos::BbsRights::Kind::kRefused) {
    dos::command::ShowError(rights.line + ": nothing was run");
    return 0;
  }
  if (rights.WritesNothing() && dos::command::WritesFiles(line)) {
    dos::command::ShowError(rights.line + ": the line writes a file and was not run");
    return 0;
  }
  try {
    dos::command::RunBuiltIn(line);
  } catch (const dos::Failure& failure) {
    dos::command::ShowError(dos::MessageOf(failure.code));
  } catch (const std::bad_alloc&) {
    dos::command::ShowError(dos::MessageOf(dos::kOutOfMemory));
  }
  dos::FlushStandardOutput();
  return 0;
}
