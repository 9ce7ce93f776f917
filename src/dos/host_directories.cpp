// A listing per host directory, read at its first use and cached until another program runs, and
// every call on the names in those directories, each change updating the listing beside it.
#include "dos/host_directories.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "dos/failure.h"
#include "dos/host_path.h"
#include "dos/letter_case.h"
#include "dos/link_rule.h"
#include "dos/listing_order.h"

namespace dos {

// A directory's names in the listing order, its own stat when they were read, and the
// directory open since (none past the first few, so that a run holds few descriptors). Beside
// each name the listing of the directory it names, once a name was spelled through it: the
// parts of a name resolved go from listing to listing without a lookup by path.
// Performance-critical: bench/file-work.sh (names resolve one after another through the same
// few directories, and a lookup by path at each part is costly).
struct HostDirectories::Listing : OrderedNames {
  struct stat self {};
  int fd = -1;
  std::vector<Listing*> below;  // null where not looked up yet
};

struct HostDirectories::Reading {
  Listing* listing = nullptr;
  int error = 0;        // why there is none
  bool opened = false;  // the directory was opened, and failed only after
};

namespace {

constexpr std::size_t kMostOpenDirectories = 32;

// The host errors after which a directory simply has no names to offer: it is not there
// (or is no directory), or this process may pass through it but not read it.
bool LeavesNoNames(int error) {
  return error == ENOENT || error == ENOTDIR || error == EACCES || error == EPERM;
}

// The place of a name in a listing by the listing order: past the names below it without
// regard to case, then past its case twins that the host spelling puts before it.
std::size_t PlaceInListing(const OrderedNames& listing, PackedPrefix prefix, std::string_view name) {
  std::size_t at = FirstNotBelow(listing, prefix, name);
  while (at < listing.names.size() && listing.prefixes[at] == prefix && EqualIgnoringCase(listing.names[at], name) &&
         listing.names[at] < name)
    ++at;
  return at;
}

int AtFlags(Follow follow) { return follow == Follow::kLinks ? 0 : AT_SYMLINK_NOFOLLOW; }

// What a call is told of a name behind a link the rule refused: nothing stands there, as for a
// link that leads nowhere, so a variant behind one is missing and a directory behind one is
// not found.
int Refused() {
  errno = ENOENT;
  return -1;
}

}  // namespace

HostDirectories::HostDirectories(std::span<const std::string> driveRoots) : driveRoots_(driveRoots) {}

HostDirectories::~HostDirectories() { Forget(); }

HostDirectories::Listing* HostDirectories::Cached(std::string_view dir) {
  if (lastListing_ != nullptr && dir == lastDir_) return lastListing_;
  const auto found = listings_.find(dir);
  if (found == listings_.end()) return nullptr;
  lastListing_ = found->second.get();
  lastDir_ = found->first;
  return lastListing_;
}

HostDirectories::Reading HostDirectories::Read(const std::string& dir, Follow follow) {
  if (Listing* cached = Cached(dir)) return {cached};
  Route route = LinkRuleBinds() ? RouteTo(dir, follow) : Route{{AT_FDCWD, dir.c_str()}};
  if (route.refused || route.error != 0) return {nullptr, route.refused ? ENOENT : route.error};
  std::optional<OpenedDirectory> opened;
  opened.emplace(route.at.dir, route.at.name, route.noFollow ? Follow::kNoLinks : follow);
  if (route.noFollow && (opened->OpenError() == ELOOP || opened->OpenError() == ENOTDIR)) {
    // A link, or no directory: a link is walked, then followed.
    route = RouteTo(dir, follow, Walk::kAlways);
    if (route.refused || route.error != 0) return {nullptr, route.refused ? ENOENT : route.error};
    opened.emplace(route.at.dir, route.at.name, follow);
  }
  OpenedDirectory& directory = *opened;
  int error = directory.OpenError();
  auto fresh = std::make_unique<Listing>();
  if (error == 0 && fstat(directory.Descriptor(), &fresh->self) != 0) error = errno;
  // A link on the way swapped since the walk: what was opened is not what was judged.
  if (error == 0 && route.walked && !route.Reached(fresh->self)) error = ENOENT;
  std::vector<DirectoryEntry> entries;
  if (error == 0) error = directory.ReadEntries(entries);
  if (error != 0) return {nullptr, error, directory.IsOpen()};
  static_cast<OrderedNames&>(*fresh) = InListingOrder(entries);
  fresh->below.assign(fresh->names.size(), nullptr);
  if (open_ < kMostOpenDirectories) {
    fresh->fd = directory.Release();
    ++open_;
  }
  Listing* listing = fresh.get();
  listings_[dir] = std::move(fresh);
  return {listing};
}

HostDirectories::Listing* HostDirectories::Listed(const std::string& dir, std::string_view place) {
  const Reading reading = Read(dir, Follow::kLinks);
  if (reading.error != 0 && (reading.opened || !LeavesNoNames(reading.error))) Fail(CodeForErrno(reading.error), place);
  return reading.listing;
}

std::span<const std::string> HostDirectories::NamesBeginningWith(const std::string& dir, std::string_view prefix,
                                                                 std::string_view place) {
  const Listing* listing = Listed(dir, place);
  if (listing == nullptr) return {};
  const auto [first, last] = PlacesBeginningWith(*listing, prefix);
  return std::span<const std::string>(listing->names).subspan(first, last - first);
}

HostDirectories::Listing* HostDirectories::ListedBelow(Listing& parent, std::size_t at, const std::string& dir,
                                                       std::string_view place) {
  if (parent.below[at] == nullptr) parent.below[at] = Listed(dir, place);
  return parent.below[at];
}

std::size_t HostDirectories::Spell(std::string& path, std::vector<std::string>& parts, std::size_t first,
                                   std::string_view place, unsigned char* lastKind) {
  if (lastKind != nullptr) *lastKind = DT_UNKNOWN;
  Listing* listing = first < parts.size() ? Listed(path, place) : nullptr;
  for (std::size_t i = first; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::size_t at = 0;
    if (listing != nullptr) {
      // Among names equal without regard to case, the host spelling orders them: the first is the least.
      const PackedPrefix prefix = PackedPrefixOf(part);
      at = FirstNotBelow(*listing, prefix, part);
      if (at == listing->names.size() || listing->prefixes[at] != prefix || !EqualIgnoringCase(listing->names[at], part))
        return i;
      parts[i] = listing->names[at];
      if (i + 1 == parts.size() && lastKind != nullptr) *lastKind = listing->kinds[at];
    } else {
      struct stat info;
      if (Stat(HostPathIn(path, part), Follow::kNoLinks, info) != 0) return i;
    }
    AppendHostPart(path, parts[i]);
    if (i + 1 < parts.size()) listing = listing != nullptr ? ListedBelow(*listing, at, path, place) : Listed(path, place);
  }
  return parts.size();
}

int HostDirectories::ListingError(const std::string& dir, std::string_view place) {
  return Listed(dir, place) == nullptr ? Read(dir, Follow::kLinks).error : 0;
}

int HostDirectories::Contents(const std::string& dir, Follow follow, DirectoryContents& contents) {
  const Reading reading = Read(dir, follow);
  if (reading.listing == nullptr) return reading.error;
  const Listing& listing = *reading.listing;
  contents = {listing.names, listing.kinds, listing.self.st_dev, listing.self.st_ino};
  return 0;
}

HostDirectories::At HostDirectories::AtOf(const std::string& path) {
  const std::size_t slash = LastSlash(path);
  if (slash == std::string::npos || slash == 0) return {AT_FDCWD, path.c_str()};
  const Listing* listing = Cached(std::string_view(path).substr(0, slash));
  if (listing == nullptr || listing->fd < 0) return {AT_FDCWD, path.c_str()};
  return {listing->fd, path.c_str() + slash + 1};
}

HostDirectories::Route HostDirectories::RouteTo(const std::string& path, Follow follow, Walk walkWhen,
                                                struct stat* look) {
  Route route{AtOf(path)};
  if (!LinkRuleBinds()) return route;
  if (route.at.dir != AT_FDCWD && walkWhen == Walk::kOffOpenDirectories) {
    route.noFollow = follow == Follow::kLinks;
    return route;
  }
  const LinkWalk walk = WalkLinks(path, follow, driveRoots_);
  route.refused = walk.refused.has_value();
  route.error = route.refused ? 0 : walk.error;
  route.walked = !route.refused && walk.error == 0;
  route.device = walk.reached.st_dev;
  route.inode = walk.reached.st_ino;
  if (look != nullptr && route.walked) *look = walk.reached;
  return route;
}

int HostDirectories::Stat(const std::string& path, Follow follow, struct stat& info) {
  if (!LinkRuleBinds()) {
    const At at = AtOf(path);
    return fstatat(at.dir, at.name, &info, AtFlags(follow));
  }
  Route route = RouteTo(path, follow, Walk::kOffOpenDirectories, &info);
  if (!route.walked && route.error == 0 && !route.refused) {
    const int result = fstatat(route.at.dir, route.at.name, &info, AtFlags(route.noFollow ? Follow::kNoLinks : follow));
    // What is no link looks the same followed or not; a link is walked.
    if (result != 0 || !route.noFollow || !S_ISLNK(info.st_mode)) return result;
    route = RouteTo(path, follow, Walk::kAlways, &info);
  }
  if (route.refused) return Refused();
  if (route.error != 0) {
    errno = route.error;
    return -1;
  }
  // The walk's own look (in `info` already): what the rule judged is what the caller is told.
  return 0;
}

int HostDirectories::StatIn(const std::string& dir, const std::string& name, Follow follow, struct stat& info) {
  const Listing* listing = Cached(dir);
  if (listing == nullptr || listing->fd < 0) return Stat(HostPathIn(dir, name), follow, info);
  if (!LinkRuleBinds() || follow == Follow::kNoLinks) return fstatat(listing->fd, name.c_str(), &info, AtFlags(follow));
  // Under the link rule: what is no link looks the same followed or not; a link is walked.
  const int result = fstatat(listing->fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW);
  if (result != 0 || !S_ISLNK(info.st_mode)) return result;
  return Stat(HostPathIn(dir, name), follow, info);
}

bool HostDirectories::IsDirectory(std::string_view path) {
  if (Cached(path) != nullptr) return true;
  struct stat info;
  return Stat(std::string(path), Follow::kLinks, info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<struct stat> HostDirectories::DirectoryStat(const std::string& dir, std::string_view place) {
  if (const Listing* listing = Listed(dir, place)) return listing->self;
  struct stat info;
  if (Stat(dir, Follow::kLinks, info) == 0 && S_ISDIR(info.st_mode)) return info;
  return std::nullopt;
}

int HostDirectories::StatFileSystem(const std::string& path, struct statvfs& info) {
  const Listing* listing = Cached(path);
  if (listing == nullptr && LinkRuleBinds() && RouteTo(path, Follow::kLinks).refused) return Refused();
  return listing != nullptr && listing->fd >= 0 ? fstatvfs(listing->fd, &info) : statvfs(path.c_str(), &info);
}

bool HostDirectories::IsPseudoFileSystem(const std::string& dir) {
  const Listing* listing = Cached(dir);
  if (listing == nullptr && LinkRuleBinds() && RouteTo(dir, Follow::kLinks).refused) return false;
  struct statfs info;
  const int got = listing != nullptr && listing->fd >= 0 ? fstatfs(listing->fd, &info) : statfs(dir.c_str(), &info);
  return got == 0 && IsPseudoFileSystemType(info.f_type);
}

int HostDirectories::Access(const std::string& path, int mode) {
  const At at = AtOf(path);
  if (LinkRuleBinds() && at.dir == AT_FDCWD && RouteTo(path, Follow::kLinks).refused) return Refused();
  return faccessat(at.dir, at.name, mode, 0);
}

bool HostDirectories::IsCreated(const std::string& path) const { return created_.contains(path); }

int HostDirectories::Open(const std::string& path, int flags, unsigned mode) {
  const bool followsLast = (flags & O_NOFOLLOW) == 0 && (flags & (O_CREAT | O_EXCL)) != (O_CREAT | O_EXCL);
  const Follow last = followsLast ? Follow::kLinks : Follow::kNoLinks;
  const bool binds = LinkRuleBinds();
  Route route = binds ? RouteTo(path, last) : Route{AtOf(path)};
  int fd = -1;
  for (;;) {
    if (route.refused) return Refused();
    // Where the walk found nothing, only a file made anew without following a link may be opened.
    if (route.error != 0 && (followsLast || (flags & O_CREAT) == 0 || route.error != ENOENT)) {
      errno = route.error;
      return -1;
    }
    fd = ::openat(route.at.dir, route.at.name, flags | (route.noFollow ? O_NOFOLLOW : 0) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                  static_cast<mode_t>(mode));
    if (fd >= 0 || !route.noFollow || errno != ELOOP || !binds) break;
    route = RouteTo(path, last, Walk::kAlways);  // a link at the name: walked, then followed
  }
  if (fd >= 0 && route.walked) {
    // A link on the way swapped since the walk: what was opened is not what was judged.
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !route.Reached(opened)) {
      ::close(fd);
      return Refused();
    }
  }
  if (fd < 0 || (flags & O_CREAT) == 0) return fd;
  if ((flags & O_EXCL) != 0) {
    Added(path, DT_REG);
    created_.insert(path);
  } else if (const Listing* listing = Cached(HostDirectoryOf(path))) {
    // Created, or there before; a name the listing holds is left as it was, and so is a file
    // this run created.
    const std::string_view name = HostNameOf(path);
    const std::size_t place = PlaceInListing(*listing, PackedPrefixOf(name), name);
    if (place == listing->names.size() || listing->names[place] != name) Added(path, DT_UNKNOWN);
  }
  return fd;
}

bool HostDirectories::RefusedOnTheWay(const std::string& path, const At& at) {
  return at.dir == AT_FDCWD && LinkRuleBinds() && WalkLinks(path, Follow::kNoLinks, driveRoots_).refused;
}

int HostDirectories::CreateTemporary(const std::string& path, unsigned mode) {
  const At at = AtOf(path);
  if (RefusedOnTheWay(path, at)) return Refused();
  return ::openat(at.dir, at.name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
}

int HostDirectories::Unlink(const std::string& path) {
  const At at = AtOf(path);
  if (RefusedOnTheWay(path, at)) return Refused();
  const int result = ::unlinkat(at.dir, at.name, 0);
  if (result == 0 || errno == ENOENT) {
    const int error = errno;
    Removed(path);
    errno = error;
  }
  return result;
}

int HostDirectories::RenameOver(const std::string& temporary, const std::string& target, Replace replace) {
  const At from = AtOf(temporary);
  const At to = AtOf(target);
  if (RefusedOnTheWay(temporary, from) || RefusedOnTheWay(target, to)) return Refused();
  int result = ::renameat2(from.dir, from.name, to.dir, to.name, replace == Replace::kAny ? 0 : RENAME_NOREPLACE);
  // A file system that cannot keep a target from being replaced: as it is done everywhere else.
  if (result != 0 && replace == Replace::kNothing && errno == EINVAL) result = ::renameat(from.dir, from.name, to.dir, to.name);
  if (result == 0) Added(target, DT_REG);  // the temporary file was never listed
  return result;
}

void HostDirectories::Forget() {
  for (const auto& [dir, listing] : listings_)
    if (listing->fd >= 0) ::close(listing->fd);
  listings_.clear();
  lastListing_ = nullptr;
  lastDir_ = {};
  created_.clear();
  open_ = 0;
  resolvedDirectory_.reset();
}

void HostDirectories::ChangedOnTheWay(const std::string& path) {
  if (!resolvedDirectory_) return;
  const std::string_view dir = HostDirectoryOf(path);
  const std::string& host = resolvedDirectory_->host;
  // On the way: a directory the resolved one lies below (its own entries change no part of it).
  if (host.size() > dir.size() && host.starts_with(dir) && (host[dir.size()] == '/' || dir == "/"))
    resolvedDirectory_.reset();
}

void HostDirectories::Added(const std::string& path, unsigned char kind) {
  ChangedOnTheWay(path);
  // Whatever stands under the name now may differ from what this run created there before.
  if (!created_.empty()) created_.erase(path);
  Listing* listing = Cached(HostDirectoryOf(path));
  if (listing == nullptr) return;
  const std::string_view name = HostNameOf(path);
  const PackedPrefix prefix = PackedPrefixOf(name);
  const std::size_t at = PlaceInListing(*listing, prefix, name);
  if (at < listing->names.size() && listing->names[at] == name) {
    listing->kinds[at] = kind;
    listing->below[at] = nullptr;  // what stands there now may be no directory
    return;
  }
  const auto offset = static_cast<std::ptrdiff_t>(at);
  listing->names.insert(listing->names.begin() + offset, std::string(name));
  listing->prefixes.insert(listing->prefixes.begin() + offset, prefix);
  listing->kinds.insert(listing->kinds.begin() + offset, kind);
  listing->below.insert(listing->below.begin() + offset, nullptr);
}

void HostDirectories::Removed(const std::string& path) {
  ChangedOnTheWay(path);
  if (!created_.empty()) created_.erase(path);
  Listing* listing = Cached(HostDirectoryOf(path));
  if (listing == nullptr) return;
  const std::string_view name = HostNameOf(path);
  const std::size_t at = PlaceInListing(*listing, PackedPrefixOf(name), name);
  if (at == listing->names.size() || listing->names[at] != name) return;
  const auto offset = static_cast<std::ptrdiff_t>(at);
  listing->names.erase(listing->names.begin() + offset);
  listing->prefixes.erase(listing->prefixes.begin() + offset);
  listing->kinds.erase(listing->kinds.begin() + offset);
  listing->below.erase(listing->below.begin() + offset);
}

}  // namespace dos
