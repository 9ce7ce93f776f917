// A process started as root does its file work with the rights of the BBS it serves.
#pragma once

#include <optional>
#include <string>

namespace dos {

struct RunDrives;

/// What a process started as root works as, once it has looked for the BBS's owner.
struct BbsRights {
  enum class Kind {
    kNotRoot,       // started as another user: its own rights, nothing changed
    kTakenOn,       // root took on the user and group that own the BBS directory
    kRootsBbs,      // root owns the BBS directory: the process stays root
    kOwnerUnknown,  // root, and no BBS directory to take the owner of: `line` says why
    kRefused,       // root, and the host refused the change of user: `line` says so
  };
  Kind kind = Kind::kNotRoot;
  std::string line;

  /// Root without the BBS's rights writes no file and no log line: whatever it made would be
  /// root's, at a name that another account may have chosen for it.
  bool WritesNothing() const { return kind == Kind::kOwnerUnknown || kind == Kind::kRefused; }
};

/// Started as root (effective user 0), takes on for the rest of the process the owner and
/// group of the directory that the DOS name `bbsDirectory` names on the drives: the group as
/// the only supplementary group, then the group, then the user; what the drives' directories
/// listed with root's rights is forgotten first. An owner that is root changes nothing, and
/// neither does a start as any other user. There is no stand-in for
/// a BBS directory that cannot be found: the working directory's owner is no owner of the BBS,
/// and where root owns it a run would stay root in a place others may write.
BbsRights TakeOnBbsRights(RunDrives& drives, const std::optional<std::string>& bbsDirectory);

/// The same for a program that has found the BBS's directory on the host itself (skorvel-serve:
/// SKORVEL's directory); `shown` names it in the line. Nothing is taken on where it is no
/// directory.
BbsRights TakeOnOwnerOf(const std::string& hostDirectory, const std::string& shown);

}  // namespace dos
