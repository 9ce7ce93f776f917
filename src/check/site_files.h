// Looks at the files and directories of a site that write nothing: bytes, write access, names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {
struct RunDrives;
}

namespace skorvel::check {

/// The host path of a DOS name on the drives; empty when the name cannot be resolved.
std::string HostPathOf(dos::RunDrives& drives, std::string_view dosName);

/// dos::FileBytes, the run's read of a file whole to the size its stat gives: none also when
/// the name cannot be resolved or the file cannot be read.
std::optional<std::string> BytesOf(dos::RunDrives& drives, std::string_view dosName);

/// True when a file (not a directory) of that DOS name is there.
bool IsPresent(dos::RunDrives& drives, std::string_view dosName);

/// Why a file of that DOS name cannot be replaced, as a part after its name: " is a directory",
/// ": its directory /srv/bbs/RA/TXT cannot be written by this user", or " cannot be replaced by
/// this user (read-only, or another user's)".
std::string RefusalCause(dos::RunDrives& drives, std::string_view dosName);

/// True when a file name's last part is longer than 8 + 3 (BULLETIN1.ANS), which a DOS
/// emulator shows shortened (BULLET~1.ANS).
bool LongerThanDosName(std::string_view name);

/// Pairs of names in a host directory that differ only in letter case: DOS sees the first.
std::vector<std::pair<std::string, std::string>> CaseTwins(dos::RunDrives& drives, const std::string& hostDir);

}  // namespace skorvel::check
