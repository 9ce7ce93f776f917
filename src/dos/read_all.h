// The read loop of the platform layer: every byte of an open file, or the host error that stopped it.
#pragma once

#include <cstdint>
#include <string>

namespace dos {

/// Appends every byte that `fd` gives to `data`, again after an interruption; 0, or the host
/// error of the read that failed. A read that gives less than it was asked for is taken for
/// the end once `knownSize` bytes (the size a stat of the file gave) have come, which spares
/// the read that would give none; short of that size, reading goes on.
int ReadAll(int fd, std::string& data, std::uint64_t knownSize);

}  // namespace dos
