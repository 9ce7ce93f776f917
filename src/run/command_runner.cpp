// One command line through the interpreter COMSPEC names, or through the built-in one.
#include "run/command_runner.h"

#include <optional>
#include <string>

#include "dos/command/interpreter.h"
#include "dos/copy_check.h"
#include "dos/external_program.h"
#include "dos/run_drives.h"
#include "dos/failure.h"
#include "dos/host_file.h"
#include "text/text.h"

namespace skorvel {
namespace {

// How the command went where the interpreter tells it (the built-in one does); nothing
// known where it cannot be (another program).
// `copyTarget`, for a copy onto a screen's name (empty for any other line): a directory there, or
// a link to one, takes no copy ("Path/File access error", for the caller to place). The built-in
// copy refuses one from the look at its target it takes anyway; another program's copy cannot be
// told, so that target is looked at before it.
dos::command::BuiltInResult Run(const RunContext& context, std::string_view commandLine,
                                std::string_view copyTarget = {}) {
  using dos::command::CopyInto;
  dos::RunDrives& drives = context.drives;
  if (commandLine.size() > kMaxCommandLine) dos::Fail(dos::kIllegalFunctionCall, "SHELL " + std::string(commandLine));
  if (context.comspec) {
    if (!copyTarget.empty() && dos::IsDirectoryName(drives, copyTarget))
      return dos::command::BuiltInResult::Failed({dos::kAccessError, {}});
    dos::RunExternalInterpreter(drives, *context.comspec, commandLine);
    return {};
  }
  return dos::command::RunBuiltIn(drives, commandLine, copyTarget.empty() ? CopyInto::kDirectoryToo : CopyInto::kNameOnly);
}

}  // namespace

void RunCommand(const RunContext& context, std::string_view commandLine) { Run(context, commandLine); }

std::optional<TextFile> ListedByBuiltIn(const RunContext& context, std::string_view command, std::string_view scratchFile) {
  if (command.size() + 1 + scratchFile.size() > kMaxCommandLine)
    dos::Fail(dos::kIllegalFunctionCall, "SHELL " + std::string(command) + ">" + std::string(scratchFile));
  if (context.comspec) return std::nullopt;
  return TextFile::OverBytes(dos::command::ListInMemory(context.drives, command), command);
}

std::string CopyPlace(std::string_view source, std::string_view target) {
  return Concat({"COPY ", source, " ", target});
}

CopyResult CopyFile(const RunContext& context, std::string_view source, std::string_view target,
                    dos::OpenedFile* openedSource) {
  dos::RunDrives& drives = context.drives;
  const auto place = [&] { return CopyPlace(source, target); };
  // The built-in interpreter is handed the two names as they are, with no line to write and
  // read back; another interpreter, and a line too long for any, take the line.
  const bool fits = dos::command::CopyToNulLength(source, target) <= kMaxCommandLine;
  const dos::command::BuiltInResult result =
      fits && !context.comspec
          ? dos::command::RunCopyToNul(drives, source, target, dos::command::CopyInto::kNameOnly, openedSource)
          : Run(context, dos::command::CopyToNulLine(source, target), target);
  // The built-in copy knows how it went: whether the whole source is in place, or there was
  // none (also one gone since the census). Another program's copy, and a line the built-in one
  // refused, are judged by what they left on disk.
  using Ending = dos::command::BuiltInResult::Ending;
  switch (result.ending) {
    case Ending::kFailed: dos::Fail(result.failure.code, place());
    case Ending::kCopied: return CopyResult::kCopied;
    case Ending::kSourceMissing: return CopyResult::kSourceMissing;
    case Ending::kShown:
    case Ending::kRefused: break;
  }
  // Each name resolved once, for all the looks that judge the copy.
  const std::optional<dos::CopiedNames> names = dos::ResolveCopied(drives, source, target);
  if (!names) return CopyResult::kSourceMissing;
  if (dos::IsWholeCopy(drives, *names)) return CopyResult::kCopied;
  dos::FailCopy(drives, *names, place());
}

}  // namespace skorvel
