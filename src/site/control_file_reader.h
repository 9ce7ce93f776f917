// The control file: options and screen entries.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_context.h"
#include "text/files.h"

namespace skorvel {

/// Thirty entries take a few KiB; comments a thousand times as long still fit.
inline constexpr ReadLimit kControlFileLimit{1u << 20, false};

/// Finds the control file (searching the drive when it is empty or absent), reads its
/// options and entries, gives the output names the node character and checks the names.
void ReadControlFile(RunContext& context);

/// What one line of the control file sets.
enum class ControlLine { kComment, kCycle, kAscii, kAvatar, kInputName, kOutputName, kNothing };

/// Told each line of the control file, upper-cased, and what it set.
using ControlLineSeen = std::function<void(const std::string& line, ControlLine kind)>;

/// The reading half of ReadControlFile: the options and the entries from the lines of an
/// open control file, each ended by CR LF, CR or LF. Returns how many entries beyond the
/// table's room were not stored.
int ReadControlLines(RunContext& context, TextFile& file, const ControlLineSeen& seen = {});

/// In node mode every output name carries the node character, within 8 characters.
void GiveNodeCharacter(RunContext& context);

/// The names go into command lines later: one that could change such a line (a forbidden
/// character, a directory part, a blank inside) fails with "Bad file name", naming its entry;
/// a control character in it (a tab) is named in the context's failure cause then.
void CheckNames(RunContext& context);

/// The entries of another control file (another node's) by the same rules, as the file holds
/// them: upper-cased, no node character given, at most 30. None when the file is not there.
/// Only reads.
std::vector<ScreenEntry> EntriesOfControlFile(dos::RunDrives& drives, std::string_view name);

}  // namespace skorvel
