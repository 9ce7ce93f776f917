// The write loop of the platform layer: every byte, or the host error that stopped it.
#pragma once

#include <string_view>

namespace dos {

/// Writes all of `bytes` to `fd`, again after an interruption or a part written; 0, or the
/// host error of the write that failed (EIO for one that wrote nothing and said no error).
int WriteAll(int fd, std::string_view bytes);

}  // namespace dos
