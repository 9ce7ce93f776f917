// Runs a program where permission bits bind: root, who passes every one, runs it as the user nobody.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/temp_drive.h"

namespace skorvel::testing {

/// The user (and group) UnprivilegedWrapper runs a program as, when it is started as root: nobody.
inline constexpr uid_t kUnprivilegedUser = 65534;

/// The owner of a BBS of its own in the tests that start programs as root: the user and group
/// a root process takes on from RA's directory, which no account of the host has.
inline constexpr uid_t kBbsUser = 12345;
inline constexpr gid_t kBbsGroup = 23456;

/// A wrapper for SiteFixture::RunUnder under which the drive's permission bits bind the
/// program: as root, the whole drive is handed to the user nobody and the program runs as
/// nobody (setpriv); as any other user nothing is needed (empty). Nullopt when it cannot be
/// done here. Call it after the drive's files are made and before their modes are taken away.
std::optional<std::vector<std::string>> UnprivilegedWrapper(const TempDrive& drive);

/// Gives the drive's root and everything below it (links themselves, not what they name) to
/// `user` and `group`; false when the host refuses (a test not run as root).
bool HandOverDrive(const TempDrive& drive, uid_t user, gid_t group);

}  // namespace skorvel::testing
