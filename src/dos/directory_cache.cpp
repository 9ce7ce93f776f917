// A listing per host directory, checked against the directory's stamp before every use.
#include "dos/directory_cache.h"
#include "dos/failure.h"
#include "dos/letter_case.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace dos {
namespace {

struct Stamp {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const Stamp& other) const {
    return device == other.device && inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec;
  }
};

// The host errors after which a directory simply has no names to offer: it is not there
// (or is no directory), or this process may pass through it but not read it.
bool LeavesNoNames(int error) {
  return error == ENOENT || error == ENOTDIR || error == EACCES || error == EPERM;
}

// 0, or the host error of the look at the directory (ENOTDIR for a name that is no directory).
int StampOf(const std::string& dir, Stamp& stamp) {
  struct stat info;
  if (stat(dir.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  stamp = {info.st_dev, info.st_ino, info.st_mtim, info.st_ctim};
  return 0;
}

struct Listing {
  Stamp stamp;
  std::vector<std::string> names;
};

std::unordered_map<std::string, Listing>& Cache() {
  static std::unordered_map<std::string, Listing> cache;
  return cache;
}

// Every name in the directory into `names`; 0, or the host error that kept the directory from
// being opened. A read cut short is a failure: it is never taken for the whole listing.
int ReadNames(const std::string& dir, std::vector<std::string>& names, std::string_view place) {
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return errno;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(handle);
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  const int error = errno;
  closedir(handle);
  if (error != 0) Fail(MessageForErrno(error), place);
  std::sort(names.begin(), names.end(), ListedBefore);
  return 0;
}

// The current listing of a directory, read when it has none or the directory changed since;
// null when it has no names to offer. Nothing but a whole listing is kept.
const Listing* CurrentListing(const std::string& dir, std::string_view place) {
  auto& cache = Cache();
  const auto found = cache.find(dir);
  Listing fresh;
  int error = StampOf(dir, fresh.stamp);
  if (error == 0 && found != cache.end() && found->second.stamp == fresh.stamp) return &found->second;
  if (found != cache.end()) cache.erase(found);
  // The stamp is taken before reading: a change during the read shows at the next use.
  if (error == 0) error = ReadNames(dir, fresh.names, place);
  if (error == 0) return &(cache[dir] = std::move(fresh));
  if (LeavesNoNames(error)) return nullptr;
  Fail(MessageForErrno(error), place);
}

// Splits a host path at its last '/': the directory ("/" for the root) and the name.
void SplitHost(const std::string& path, std::string& dir, std::string& name) {
  const std::size_t slash = path.find_last_of('/');
  dir = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::span<const std::string> DirectoryNames(const std::string& hostDir, std::string_view place) {
  const Listing* listing = CurrentListing(hostDir, place);
  return listing == nullptr ? std::span<const std::string>{} : std::span<const std::string>(listing->names);
}

std::span<const std::string> NamesBeginningWith(const std::string& hostDir, std::string_view prefix,
                                                std::string_view place) {
  const std::span<const std::string> names = DirectoryNames(hostDir, place);
  const auto first = std::lower_bound(names.begin(), names.end(), prefix, [&](const std::string& name, std::string_view p) {
    return CompareIgnoringCase(name, p, p.size()) < 0;
  });
  const auto last = std::upper_bound(first, names.end(), prefix, [&](std::string_view p, const std::string& name) {
    return CompareIgnoringCase(p, name, p.size()) < 0;
  });
  return {first, last};
}

CaseMatch MatchIgnoringCase(const std::string& hostDir, std::string_view name, std::string_view place) {
  const Listing* listing = CurrentListing(hostDir, place);
  if (listing == nullptr) return {};
  const std::vector<std::string>& names = listing->names;
  // Among names equal without regard to case, the host spelling orders them: the first is the least.
  const auto found = std::lower_bound(names.begin(), names.end(), name, [](const std::string& listed, std::string_view wanted) {
    return CompareIgnoringCase(listed, wanted) < 0;
  });
  if (found != names.end() && CompareIgnoringCase(*found, name) == 0) return {true, *found};
  return {true, {}};
}

DirectoryChange::DirectoryChange(const std::string& hostPath) {
  SplitHost(hostPath, dir_, name_);
  const auto found = Cache().find(dir_);
  Stamp now;
  current_ = found != Cache().end() && StampOf(dir_, now) == 0 && found->second.stamp == now;
}

// The listing to update in place after this process's own change, or null when it
// was not current before the change (another process changed the directory too):
// then it is dropped and read again at its next use.
std::vector<std::string>* DirectoryChange::ListingToUpdate() const {
  auto& cache = Cache();
  const auto found = cache.find(dir_);
  if (found == cache.end()) return nullptr;
  Listing& listing = found->second;
  if (!current_ || StampOf(dir_, listing.stamp) != 0) {
    cache.erase(found);
    return nullptr;
  }
  return &listing.names;
}

void DirectoryChange::Added() {
  std::vector<std::string>* names = ListingToUpdate();
  if (names == nullptr) return;
  const auto at = std::lower_bound(names->begin(), names->end(), name_, ListedBefore);
  if (at == names->end() || *at != name_) names->insert(at, name_);
}

void DirectoryChange::Removed() {
  std::vector<std::string>* names = ListingToUpdate();
  if (names == nullptr) return;
  const auto at = std::lower_bound(names->begin(), names->end(), name_, ListedBefore);
  if (at != names->end() && *at == name_) names->erase(at);
}

}  // namespace dos
