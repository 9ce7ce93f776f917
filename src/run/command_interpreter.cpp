// One command line through the interpreter COMSPEC names, or through the built-in one.
#include "run/command_interpreter.h"

#include <optional>
#include <string>

#include "dos/command/interpreter.h"
#include "dos/copy_check.h"
#include "dos/external_program.h"
#include "dos/failure.h"

namespace skorvel {
namespace {

// How the command went where the interpreter tells it (the built-in one does); nothing
// known where it cannot be (another program).
dos::command::BuiltInResult Run(std::string_view commandLine) {
  if (commandLine.size() > kMaxCommandLine) dos::Fail(dos::kIllegalFunctionCall, "SHELL " + std::string(commandLine));
  if (const std::optional<std::string> comspec = dos::ComspecValue()) {
    dos::RunExternalInterpreter(*comspec, commandLine);
    return {};
  }
  return dos::command::RunBuiltIn(commandLine);
}

}  // namespace

void RunCommand(std::string_view commandLine) { Run(commandLine); }

CopyResult CopyFile(std::string_view source, std::string_view target) {
  std::string line;
  line.reserve(source.size() + target.size() + 10);
  line.append("copy ").append(source).append(1, ' ').append(target);
  const std::size_t copyLength = line.size();
  line += ">nul";
  const dos::command::BuiltInResult result = Run(line);
  // Where a failure is told: the copy command without its redirection, in capitals.
  const auto place = [&line, copyLength] { return std::string(line, 0, copyLength).replace(0, 4, "COPY"); };
  if (result.failure) dos::Fail(result.failure->code, place());
  // The built-in copy knows it put the whole source in place; another program's copy is
  // judged by what it left on disk.
  if (result.done) return CopyResult::kCopied;
  if (!dos::FileExists(source)) return CopyResult::kSourceMissing;
  if (dos::IsWholeCopy(source, target)) return CopyResult::kCopied;
  dos::FailCopy(source, target, place());
}

}  // namespace skorvel
