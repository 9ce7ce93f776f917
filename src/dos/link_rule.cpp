// The link rule, and the walk that applies it: lstat of each part of a path, readlink of each link.
#include "dos/link_rule.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "dos/host_path.h"

namespace dos {
namespace {

// Unknown until asked or told; a process told nothing asks geteuid once.
std::optional<uid_t> effectiveUser;

std::optional<RefusedLink> lastRefused;

// As many links as the kernel follows in one path before it gives ELOOP.
constexpr int kMostLinks = 40;

// The parts of a path pushed so that the first is taken first (the last element).
void PushParts(std::vector<std::string>& pending, const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start && !(end - start == 1 && path[start] == '.')) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

bool ReadLinkText(const std::string& path, std::string& text) {
  char buffer[PATH_MAX];
  const ssize_t got = ::readlink(path.c_str(), buffer, sizeof buffer);
  if (got < 0) return false;
  if (static_cast<std::size_t>(got) == sizeof buffer) {
    errno = ENAMETOOLONG;
    return false;
  }
  text.assign(buffer, static_cast<std::size_t>(got));
  return true;
}

// The walked path without its last part; a relative walk that climbs above its start keeps "..".
void Climb(std::string& current) {
  const std::size_t slash = LastSlash(current);
  const std::string_view last = slash == std::string::npos ? std::string_view(current) : std::string_view(current).substr(slash + 1);
  if (current.empty() || last == "." || last == "..") {
    if (!current.empty()) current += "/..";  // relative: no part to take back
    return;
  }
  current.erase(slash == std::string::npos ? 0 : slash);
  if (current.empty() && slash == std::string::npos) current = ".";
}

// The length of the longest drive directory that holds the path, where the walk begins: the
// drives are set up from real paths (realpath, or the real working directory below them), so
// the parts above a drive's directory are the site's own choice and hold no link to judge.
// Performance-critical: bench/file-work.sh (a run as root on a root-owned site walks the
// directories it reads, and each walk from the host's root takes more calls than from the drive's).
std::size_t DriveRootLength(const std::string& path, std::span<const std::string> driveRoots) {
  std::size_t longest = 0;
  for (const std::string& root : driveRoots) {
    if (root.size() <= 1 || root.size() <= longest || path.compare(0, root.size(), root) != 0) continue;
    if (path.size() == root.size() || path[root.size()] == '/') longest = root.size();
  }
  return longest;
}

}  // namespace

bool MayFollowLink(uid_t follower, uid_t linkOwner, uid_t targetOwner) {
  return follower != 0 || linkOwner == 0 || linkOwner == targetOwner;
}

uid_t EffectiveUser() {
  if (!effectiveUser) effectiveUser = geteuid();
  return *effectiveUser;
}

bool LinkRuleBinds() { return EffectiveUser() == 0; }

void NoteEffectiveUser(uid_t user) { effectiveUser = user; }

LinkWalk WalkLinks(const std::string& path, Follow last, std::span<const std::string> driveRoots) {
  LinkWalk walk;
  if (path.empty()) {
    walk.error = ENOENT;
    return walk;
  }
  // The path walked so far, free of links: "" is the root, "." the working directory.
  const std::size_t start = path[0] == '/' ? DriveRootLength(path, driveRoots) : 0;
  std::string current = path[0] == '/' ? path.substr(0, start) : ".";
  std::vector<std::string> pending;
  PushParts(pending, path.substr(start));
  bool reachedKnown = false;  // `walk.reached` is the lstat of `current`
  int links = 0;
  while (!pending.empty()) {
    const std::string part = std::move(pending.back());
    pending.pop_back();
    if (part == "..") {
      Climb(current);
      reachedKnown = false;
      continue;
    }
    const std::string next = current + "/" + part;
    struct stat look;
    if (::lstat(next.c_str(), &look) != 0) {
      walk.error = errno;
      return walk;
    }
    if (!S_ISLNK(look.st_mode) || (pending.empty() && last == Follow::kNoLinks)) {
      current = next;
      walk.reached = look;
      reachedKnown = true;
      continue;
    }
    if (++links > kMostLinks) {
      walk.error = ELOOP;
      return walk;
    }
    struct stat target;
    std::string text;
    if (::stat(next.c_str(), &target) != 0 || !ReadLinkText(next, text)) {
      walk.error = errno;
      return walk;
    }
    if (!MayFollowLink(0, look.st_uid, target.st_uid)) {
      walk.refused = RefusedLink{next, text, look.st_uid, target.st_uid};
      lastRefused = walk.refused;
      return walk;
    }
    if (!text.empty() && text[0] == '/') current.clear();
    PushParts(pending, text);
    reachedKnown = false;
  }
  if (!reachedKnown && ::lstat(current.empty() ? "/" : current.c_str(), &walk.reached) != 0) walk.error = errno;
  return walk;
}

const std::optional<RefusedLink>& LastRefusedLink() { return lastRefused; }

void ForgetRefusedLink() { lastRefused.reset(); }

}  // namespace dos
