// A line added to the end of a host file in one write, so that writers side by side never mix lines.
#pragma once

#include <string>
#include <string_view>

namespace dos {

/// Appends `line` (its line end included) to the host file `hostPath`, created when missing,
/// with one write(2) on a descriptor opened with O_APPEND. Returns the host's error text
/// when the line could not be written whole, and empty when it was.
std::string AppendLine(const std::string& hostPath, std::string_view line);

}  // namespace dos
