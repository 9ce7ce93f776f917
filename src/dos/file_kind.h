// What stands at a name, in the words every refusal of a file that is no plain file uses.
#pragma once

#include <string_view>
#include <sys/types.h>

namespace dos {

/// "a directory", "a symbolic link", "a FIFO", "a socket" or "a device" for a file of that
/// mode; empty for a plain file and any other kind.
std::string_view KindOfFile(mode_t mode);

}  // namespace dos
