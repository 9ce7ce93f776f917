// The program's entry: the BBS's rights, the Linux options, then the run of the command tail; the
// log line and the exit status (0 for every end unless SKORVEL_EXIT_STATUS=1) once it has ended.
#include <cstdlib>
#include <new>
#include <optional>
#include <string_view>

#include "check/check_program.h"

#include "dos/command_tail.h"
#include "dos/drives.h"
#include "dos/environment_value.h"
#include "dos/run_outcome.h"
#include "dos/terminal.h"
#include "driver/run_driver.h"
#include "driver/run_end.h"
#include "driver/run_log.h"
#include "run/failure_report.h"
#include "run/program_options.h"
#include "site/bbs_config_reader.h"
#include "site/cause_lines.h"
#include "site/environment_capture.h"
#include "site/program_start.h"
#include "text/console.h"

namespace {

using skorvel::RunEnd;

RunEnd Reported(const dos::Failure& failure, const std::string& cause = {}) {
  skorvel::ReportFailure(failure, cause.empty() ? std::string() : skorvel::CauseLine(cause));
  return {RunEnd::Kind::kFailure, skorvel::FailureLine(failure)};
}

// The run of the DOS command line that starts at argv[first]; every report is shown by its end.
RunEnd Run(skorvel::RunContext& context, const std::string& drivesError, int argc, char** argv, int first) {
  if (!drivesError.empty()) {
    dos::ShowDriveSetupError(drivesError);
    return {RunEnd::Kind::kEarlyEnd, drivesError};
  }
  RunEnd end;
  try {
    // argv shifted so that the command line's first argument is argument 1, as CommandTail reads it.
    skorvel::RunSkorvel(context, dos::CommandTail(argc - first + 1, argv + first - 1));
  } catch (const skorvel::EarlyEnd& early) {
    end = {early.reason.empty() ? RunEnd::Kind::kAnswered : RunEnd::Kind::kEarlyEnd, early.reason};
  } catch (const dos::Failure& failure) {
    end = Reported(failure, context.failureCause);
  } catch (const std::bad_alloc&) {
    end = Reported(dos::Failure{dos::kOutOfMemory, "main"});
  }
  skorvel::FlushConsole();
  return end;
}

// Root that could not become the BBS's user runs nothing: the host refused, and says why.
RunEnd Refused(const dos::BbsRights& rights) {
  skorvel::ShowLine(rights.line);
  skorvel::FlushConsole();
  return {RunEnd::Kind::kEarlyEnd, rights.line};
}

void AddLogLine(const char* log, const dos::BbsRights& rights, const skorvel::RunContext& context, const RunEnd& end) {
  if (log == nullptr || *log == '\0' || end.kind == RunEnd::Kind::kAnswered) return;
  if (rights.WritesNothing()) {
    // Root's line would go where the BBS's user, or anyone, may have put a link or a FIFO.
    dos::WriteStandardError(std::string("skorvel: SKORVEL_LOG: no line added to ") + log +
                            ": started as root without the rights of the BBS's owner, SKORVEL writes no file\n");
    return;
  }
  skorvel::AppendToRunLog(log, context, end);
}

}  // namespace

int main(int argc, char** argv) {
  // Before an option is read or a file opened: whatever a word of the command line makes the
  // program do, it does as the BBS's owner.
  dos::KeepRunOutcomeFromChildren();
  const skorvel::ProgramStart start = skorvel::StartProgram();
  const dos::BbsRights& rights = start.rights;
  // skorvel --check [#N]: what a run would do, and what stands in its way; nothing is changed.
  if (argc > 1 && std::string_view(argv[1]) == "--check")
    return skorvel::check::RunCheck(dos::CommandTail(argc - 1, argv + 1), start);
  const skorvel::ProgramOptions options = skorvel::ReadProgramOptions(argc, argv);
  skorvel::RunContext context(start.drives);
  RunEnd end{RunEnd::Kind::kAnswered, {}};
  if (options.request == skorvel::OptionRequest::kRun) {
    // Root without the BBS's owner reads its command line and stops before its first file. RA
    // unset gets the run's own message for it: setting RA is the mend, as root or not.
    if (rights.kind == dos::BbsRights::Kind::kOwnerUnknown) {
      const std::optional<std::string> bbs = dos::EnvironmentValue(skorvel::kBbsVariable);
      context.noFileWork = bbs && !bbs->empty() ? rights.line : std::string(skorvel::kRaUnset);
    }
    end = rights.kind == dos::BbsRights::Kind::kRefused
              ? Refused(rights)
              : Run(context, start.drivesError, argc, argv, options.firstOperand);
  } else {
    skorvel::AnswerRequest(skorvel::Program::kSkorvel, options, SKORVEL_VERSION);
    if (options.request == skorvel::OptionRequest::kUnknown)
      end = {RunEnd::Kind::kEarlyEnd, skorvel::UnknownOptionText(options.unknown)};
  }
  AddLogLine(std::getenv("SKORVEL_LOG"), rights, context, end);
  // To a descriptor the starting program holds open, never a name: also root's run may write it.
  // Without one (every run started by hand or by the BBS) the record is not even built.
  if (const int fd = dos::RunOutcomeDescriptor(); fd >= 0)
    dos::WriteRunOutcome(fd, skorvel::RunOutcomeOf(context, end));
  return skorvel::ExitStatus(end.kind, std::getenv("SKORVEL_EXIT_STATUS"));
}
