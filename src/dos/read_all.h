// The read loop of the platform layer: every byte of an open file, or the host error that stopped it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace dos {

/// Reads what `fd` gives into `room`, again after an interruption, until the file ends or the
/// room is full; `got` takes the count. 0, or the host error of the read that failed. A read
/// that gives less than it was asked for is taken for the end once `knownSize` bytes (the size
/// a stat of the file gave) have come, which spares the read that would give none; short of that
/// size, reading goes on.
int ReadInto(int fd, std::span<char> room, std::uint64_t knownSize, std::size_t& got);

/// Appends every byte that `fd` gives to `data`, as ReadInto reads them, room after room.
int ReadAll(int fd, std::string& data, std::uint64_t knownSize);

}  // namespace dos
