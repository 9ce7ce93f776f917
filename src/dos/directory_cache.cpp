// A listing per host directory, checked against the directory's stamp before every use.
#include "dos/directory_cache.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unordered_map>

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

bool StampOf(const std::string& dir, Stamp& stamp) {
  struct stat info;
  if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  stamp = {info.st_dev, info.st_ino, info.st_mtim, info.st_ctim};
  return true;
}

std::string Folded(const std::string& name) {
  std::string folded = name;
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return folded;
}

// The first spelling in byte order of the names that fold to one upper-case name, and how many there are.
struct Spellings {
  std::string first;
  int count = 0;
};

struct Listing {
  Stamp stamp;
  std::vector<std::string> names;                       // byte order
  std::unordered_map<std::string, Spellings> byFolded;  // upper-cased name -> its spellings

  void Index() {
    byFolded.clear();
    for (const std::string& name : names) Count(name);
  }
  void Count(const std::string& name) {
    Spellings& spellings = byFolded[Folded(name)];
    if (spellings.count++ == 0 || name < spellings.first) spellings.first = name;
  }
  void Uncount(const std::string& name) {
    const std::string folded = Folded(name);
    const auto found = byFolded.find(folded);
    if (found == byFolded.end()) return;
    if (--found->second.count == 0) {
      byFolded.erase(found);
    } else if (found->second.first == name) {
      // Another spelling of the same name is left: the next one in byte order takes its place.
      for (const std::string& other : names)
        if (Folded(other) == folded) {
          found->second.first = other;
          break;
        }
    }
  }
};

std::unordered_map<std::string, Listing>& Cache() {
  static std::unordered_map<std::string, Listing> cache;
  return cache;
}

bool ReadListing(const std::string& dir, Listing& listing) {
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return false;
  listing.names.clear();
  while (const dirent* entry = readdir(handle)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") listing.names.emplace_back(name);
  }
  closedir(handle);
  std::sort(listing.names.begin(), listing.names.end());
  listing.Index();
  return true;
}

// Splits a host path at its last '/': the directory ("/" for the root) and the name.
void SplitHost(const std::string& path, std::string& dir, std::string& name) {
  const std::size_t slash = path.find_last_of('/');
  dir = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

const std::vector<std::string>* DirectoryNames(const std::string& hostDir) {
  auto& cache = Cache();
  Stamp now;
  if (!StampOf(hostDir, now)) {
    cache.erase(hostDir);
    return nullptr;
  }
  const auto found = cache.find(hostDir);
  if (found != cache.end() && found->second.stamp == now) return &found->second.names;
  // The stamp is taken before reading: a change during the read shows at the next use.
  Listing& listing = cache[hostDir];
  listing.stamp = now;
  if (!ReadListing(hostDir, listing)) {
    cache.erase(hostDir);
    return nullptr;
  }
  return &listing.names;
}

std::string NameIgnoringCase(const std::string& hostDir, const std::string& name) {
  if (DirectoryNames(hostDir) == nullptr) return {};
  const Listing& listing = Cache()[hostDir];
  const auto found = listing.byFolded.find(Folded(name));
  return found == listing.byFolded.end() ? std::string{} : found->second.first;
}

DirectoryChange::DirectoryChange(const std::string& hostPath) {
  SplitHost(hostPath, dir_, name_);
  const auto found = Cache().find(dir_);
  Stamp now;
  current_ = found != Cache().end() && StampOf(dir_, now) && found->second.stamp == now;
}

void DirectoryChange::Added() {
  auto& cache = Cache();
  const auto found = cache.find(dir_);
  if (found == cache.end()) return;
  Listing& listing = found->second;
  if (!current_ || !StampOf(dir_, listing.stamp)) {
    cache.erase(found);
    return;
  }
  const auto at = std::lower_bound(listing.names.begin(), listing.names.end(), name_);
  if (at == listing.names.end() || *at != name_) {
    listing.names.insert(at, name_);
    listing.Count(name_);
  }
}

void DirectoryChange::Removed() {
  auto& cache = Cache();
  const auto found = cache.find(dir_);
  if (found == cache.end()) return;
  Listing& listing = found->second;
  if (!current_ || !StampOf(dir_, listing.stamp)) {
    cache.erase(found);
    return;
  }
  const auto at = std::lower_bound(listing.names.begin(), listing.names.end(), name_);
  if (at != listing.names.end() && *at == name_) {
    listing.names.erase(at);
    listing.Uncount(name_);
  }
}

}  // namespace dos
