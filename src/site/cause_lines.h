// The lines that lead a sysop from a message to its cause: a run shows them beside its own
// message, and the check tells the same causes in the same words.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "run/run_context.h"
#include "text/files.h"

namespace skorvel {

/// Why a directory variable (RA, SKORVEL; its value upper-cased, as a run takes it) leads
/// nowhere on the drives: "RA must be a DOS name such as C:\RA, not a host path" for a value with a "/" in it,
/// "drive Q: of RA is not mapped by SKORVEL_DRIVES, which maps C:" for a drive the map lacks,
/// "RA C:\RA is the host's /RA: SKORVEL_DRIVES is not set, so drive C: is the host's /" for a
/// DOS name taken without the map; empty when the value is none of these.
std::string DirectoryVariableCause(dos::RunDrives& drives, std::string_view variable, std::string_view value);

/// "SKORVEL_DRIVES is not set: drive C: is the host's /, and a search of drive C: searches the
/// whole host" when it is not set; empty when it is.
std::string UnsetDrivesCause();

/// True when this process may make files in the host directory, by the rule every file
/// it makes there is held to.
bool CanWriteHostDirectory(dos::RunDrives& drives, const std::string& hostDir);

/// "the working directory /srv/bbs/drive_c/RA/NODE2 cannot be written by this user: ..." when
/// it cannot (the current directory of the drives), naming the scratch file a run needs there;
/// none when it can.
std::optional<std::string> UnwritableWorkingDirectory(dos::RunDrives& drives, std::string_view scratchFileName);

/// A name as a sysop reads it, each control character in caret notation: "^ILOGO" for a tab
/// before LOGO, as `cat -A` and `less` show it.
std::string WithControlsShown(std::string_view name);

/// Why a name of the control file (keyword INPUT NAME or OUTPUT NAME, the name trimmed) is no
/// DOS name when a control character is what stands in its way: "INPUT NAME \"^ILOGO\" of entry 1
/// holds a tab (^I), which no DOS name can hold"; empty for a name without one.
std::string ControlCharacterCause(std::string_view keyword, std::string_view name, int entry);

/// "the link /srv/bbs/RA was not followed: it belongs to user 23457 and leads to /srv/x, which
/// belongs to user 0; as root, SKORVEL follows a link only when it belongs to root or to
/// the owner of what it leads to", for the link the link rule refused last (dos/link_rule.h)
/// since dos::ForgetRefusedLink; empty when it refused none.
std::string RefusedLinkCause();

/// FileProbe of a site file (CONFIG.RA, the control file) whose failure, where the link rule
/// refused a link on its way, carries that cause in context.failureCause (unless a cause stands
/// there already): the report's "Path not found" alone would not say that the directory is
/// there, behind a link a root run does not follow.
ProbedFile ProbeTellingRefusedLink(RunContext& context, std::string_view name, ReadLimit limit);

/// A cause as a line of the console: a blank, then the text with its first letter in capitals.
std::string CauseLine(std::string_view cause);

}  // namespace skorvel
