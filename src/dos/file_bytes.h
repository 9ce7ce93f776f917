// A file read whole, to the size the host gives for it: the one bound the run and the check use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dos/dos_name.h"

namespace dos {

/// The whole bytes of the plain file of that DOS name, read on to the size a stat of the open
/// file gives (a file system may give a file in pieces), the file closed after. None when it
/// is not there, when its stat cannot be had, or when it gives another size than its stat (it
/// changed while read). A name that cannot be resolved or opened fails as
/// HostFile::OpenIfPresent fails.
std::optional<std::string> FileBytes(RunDrives& drives, std::string_view dosName);
/// The same for a name resolved already, `dosName` its place text.
std::optional<std::string> FileBytes(RunDrives& drives, const ResolvedName& name, std::string_view dosName);

}  // namespace dos
