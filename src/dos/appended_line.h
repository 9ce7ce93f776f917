// A line added to the end of a host file in one write, so that writers side by side never mix lines.
#pragma once

#include <string>
#include <string_view>

namespace dos {

/// Appends `line` (its line end included) to the host file `hostPath`, created when missing,
/// with one write(2) on a descriptor opened with O_APPEND. Only a regular file of one name is
/// written: a symbolic link at the name is not followed, and a FIFO, device, socket or
/// directory, or a file with a second name (a hard link), is refused without waiting on it. A
/// process that keeps root's rights writes only in a directory that no other account could
/// have chosen (OpenRootOnlyDirectory). Returns why the line could not be written whole, and
/// empty when it was.
std::string AppendLine(const std::string& hostPath, std::string_view line);

}  // namespace dos
