// Which symbolic links a root process follows: the one place that rule is kept.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <span>
#include <string>

#include "dos/opened_directory.h"

namespace dos {

/// True when a process of the effective user `follower` may follow a link that `linkOwner`
/// owns to a file that `targetOwner` owns. Any user but root may follow any link: the host's
/// permissions bind it anyway. Root follows a link only when the link is root's or belongs to
/// the owner of what it leads to, the rule the kernel applies in sticky directories, here in
/// every directory: so no other account can hand root a file that account could not read.
bool MayFollowLink(uid_t follower, uid_t linkOwner, uid_t targetOwner);

/// The process's effective user: known without a system call once NoteEffectiveUser told it
/// (the rights step does, from the geteuid it makes anyway); else asked once.
uid_t EffectiveUser();
/// True while the rule binds this process, that is while it is root.
bool LinkRuleBinds();
/// What the rights step found or took on: the rule binds a process of effective user 0 only.
void NoteEffectiveUser(uid_t user);

/// A link the rule kept a root process from following.
struct RefusedLink {
  std::string link;    // the host path of the link, as the walk reached it
  std::string target;  // what the link holds
  uid_t linkOwner = 0;
  uid_t targetOwner = 0;
};

/// A host path walked part by part as the kernel would resolve it, each link on the way judged
/// by MayFollowLink against the owner of what its whole chain leads to: a chain of links is
/// followed only when every link in it passes, each one judged by the file the chain ends at,
/// so a root-owned link cannot launder another account's link to root's file, nor the other
/// way round. `last` says whether a link at the last part is followed. A path on a drive of
/// `driveRoots` (DriveMap::roots) is walked from the drive's directory, which the site maps as
/// a real path.
struct LinkWalk {
  int error = 0;                       // the host error where the path leads nowhere (ENOENT, ELOOP, ...)
  std::optional<RefusedLink> refused;  // the first link that failed the rule
  struct stat reached {};              // with neither: the stat of what the path names
};
LinkWalk WalkLinks(const std::string& path, Follow last, std::span<const std::string> driveRoots = {});

/// The link the rule refused last in this process, for the line that tells the sysop why a
/// file was not found; Forget drops it, before a step that may refuse one of its own.
const std::optional<RefusedLink>& LastRefusedLink();
void ForgetRefusedLink();

}  // namespace dos
