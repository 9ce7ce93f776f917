// A run started as root does its file work with the rights of the BBS it serves.
#pragma once

#include <optional>
#include <string>

namespace dos {

/// Started as root (effective user 0), takes on for the rest of the process the owner and
/// group of the directory that the DOS name `bbsDirectory` names through the drives (the
/// working directory where it names none): the group as the only supplementary group, then
/// the group, then the user, before any file is opened. An owner that is root changes
/// nothing, and neither does a start as any other user. Where the host refuses, gives the one
/// line that says so (empty when nothing was refused): the run shows it and does nothing more.
std::string TakeOnBbsRights(const std::optional<std::string>& bbsDirectory);

/// The same for a program that has found the BBS's directory on the host itself (skorvel-serve:
/// SKORVEL's directory); `shown` names it in the line. Nothing is taken on where it is no
/// directory.
std::string TakeOnOwnerOf(const std::string& hostDirectory, const std::string& shown);

}  // namespace dos
