// Running one command line through the command interpreter, and waiting for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dos/dos_name.h"
#include "dos/host_file.h"
#include "dos/run_drives.h"
#include "run/run_context.h"
#include "text/files.h"
#include "text/text.h"

namespace skorvel {

/// The longest command line an interpreter is given after "/C ".
inline constexpr std::size_t kMaxCommandLine = 124;

/// Runs the line through the run's interpreter (RunContext::comspec), or through the built-in
/// one where COMSPEC named none, on the run's drives; the command's result is never read. A
/// line over 124 characters fails with "Illegal function call".
void RunCommand(const RunContext& context, std::string_view commandLine);

/// The most of a listing a run reads: far more than any site's (the environment, which the
/// host holds to a few MiB; a text directory of some 200,000 variants); a longer one ends
/// the run with "Out of memory", never a part read as the whole.
inline constexpr ReadLimit kListingLimit{16u << 20, false};

/// Runs `command` + ">" + `scratchFile`, hands the scratch file, open for reading to
/// kListingLimit, to `read`, then closes and deletes it: how every listing is taken. The
/// scratch file's name is resolved once for its reading and its deletion.
template <typename Reader>
void ReadCommandOutput(const RunContext& context, std::string_view command, std::string_view scratchFile, Reader&& read) {
  RunCommand(context, Concat({command, ">", scratchFile}));
  dos::ResolvedName scratch;
  TextFile output = TextFile::OpenForReading(context.drives, scratchFile, kListingLimit, &scratch);
  read(output);
  output.Close();
  dos::DeleteFile(context.drives, scratch, scratchFile);
}

/// The output of `command` + ">" + `scratchFile` where the built-in interpreter runs it, taken
/// in memory: the same lines, with no scratch file made, written, read and deleted. None where
/// another interpreter (COMSPEC) runs the commands. A line over 124 characters fails as
/// RunCommand fails it.
std::optional<TextFile> ListedByBuiltIn(const RunContext& context, std::string_view command, std::string_view scratchFile);

/// How a copy ended that did not end the run.
enum class CopyResult {
  kCopied,         // the target is a whole copy of the source
  kSourceMissing,  // there is no such source: nothing changed
};

/// Runs "copy " + source + " " + target + ">nul" and makes sure of its result. A source
/// that is there but did not reach the target whole ends the run, with "COPY source
/// target" as the place and the cause: the copy's own in the built-in interpreter, else
/// the one that what the copy left shows ("General failure" where none fits).
/// `openedSource`, where given, is the source as the caller's look at it just before opened it:
/// the built-in copy reads it from there.
CopyResult CopyFile(const RunContext& context, std::string_view source, std::string_view target,
                    dos::OpenedFile* openedSource = nullptr);

/// Where a failed copy is told: the copy command without its redirection, "COPY source target".
std::string CopyPlace(std::string_view source, std::string_view target);

}  // namespace skorvel
