// A listing per host directory, read at its first use and kept until another program runs.
#include "dos/directory_cache.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dos/dos_name.h"
#include "dos/failure.h"
#include "dos/host_directory.h"
#include "dos/letter_case.h"
#include "dos/listing_order.h"
#include "dos/spelled_directory.h"

namespace dos {

// A directory's names and their packed prefixes in the listing order, its own look when they
// were read, and the directory open since (none past the first few kept, so that a run holds
// few descriptors).
struct KeptListing : OrderedNames {
  struct stat look {};
  int fd = -1;
};

namespace {

// The host errors after which a directory simply has no names to offer: it is not there
// (or is no directory), or this process may pass through it but not read it.
bool LeavesNoNames(int error) {
  return error == ENOENT || error == ENOTDIR || error == EACCES || error == EPERM;
}

constexpr std::size_t kMostOpenDirectories = 32;

// Never destroyed: objects that outlive the run's end may still tell it of changes.
std::unordered_map<std::string, KeptListing>& Cache() {
  static auto& cache = *new std::unordered_map<std::string, KeptListing>;
  return cache;
}

// The kept listings' open directories: how many there are, and the one the last InKeptDirectory
// went through, which the next one most often shares.
struct OpenDirectories {
  std::size_t open = 0;
  std::string last;
  int lastFd = -1;
};
OpenDirectories& Opened() {
  static auto& opened = *new OpenDirectories;
  return opened;
}

// The files made anew by this process since another program last ran, by host path. Never
// destroyed, as the listings.
std::unordered_set<std::string>& MadeHere() {
  static auto& made = *new std::unordered_set<std::string>;
  return made;
}

// The place of a name in a listing by the listing order: past the names below it without
// regard to case, then past its case twins that the host spelling puts before it.
std::size_t PlaceInListing(const KeptListing& listing, PackedPrefix prefix, const std::string& name) {
  std::size_t at = FirstNotBelow(listing, prefix, name);
  while (at < listing.names.size() && listing.prefixes[at] == prefix && EqualIgnoringCase(listing.names[at], name) &&
         listing.names[at] < name)
    ++at;
  return at;
}

struct Found {
  const KeptListing* listing = nullptr;
  int error = 0;  // why there is none
};

// The kept listing of a directory, read when there is none; none, with the host error, when the
// directory has no names to offer. Nothing but a whole listing is kept.
Found CurrentListing(const std::string& dir, std::string_view place) {
  auto& cache = Cache();
  if (const auto found = cache.find(dir); found != cache.end()) return {&found->second};
  HostDirectory directory(dir, true);
  int error = directory.OpenError();
  KeptListing fresh;
  if (error == 0 && fstat(directory.Descriptor(), &fresh.look) != 0) error = errno;
  std::vector<DirectoryEntry> entries;
  if (error == 0) error = directory.ReadEntries(entries);
  if (error == 0) {
    static_cast<OrderedNames&>(fresh) = InListingOrder(entries);
    if (Opened().open < kMostOpenDirectories) {
      fresh.fd = directory.Release();
      ++Opened().open;
    }
    return {&(cache[dir] = std::move(fresh))};
  }
  if (LeavesNoNames(error) && !directory.IsOpen()) return {nullptr, error};
  Fail(MessageForErrno(error), place);
}


}  // namespace

std::span<const std::string> DirectoryNames(const std::string& hostDir, std::string_view place) {
  const KeptListing* listing = CurrentListing(hostDir, place).listing;
  return listing == nullptr ? std::span<const std::string>{} : std::span<const std::string>(listing->names);
}

KeyedNames KeyedNamesBeginningWith(const std::string& hostDir, std::string_view prefix, std::string_view place) {
  const KeptListing* listing = CurrentListing(hostDir, place).listing;
  if (listing == nullptr) return {};
  const auto [first, last] = PlacesBeginningWith(*listing, prefix);
  return {std::span<const std::string>(listing->names).subspan(first, last - first),
          std::span<const PackedPrefix>(listing->prefixes).subspan(first, last - first)};
}

std::span<const std::string> NamesBeginningWith(const std::string& hostDir, std::string_view prefix,
                                                std::string_view place) {
  return KeyedNamesBeginningWith(hostDir, prefix, place).names;
}

CaseMatch MatchIgnoringCase(const std::string& hostDir, std::string_view name, std::string_view place) {
  const KeptListing* listing = CurrentListing(hostDir, place).listing;
  if (listing == nullptr) return {};
  // Among names equal without regard to case, the host spelling orders them: the first is the least.
  const PackedPrefix prefix = PackedPrefixOf(name);
  const std::size_t at = FirstNotBelow(*listing, prefix, name);
  if (at < listing->names.size() && listing->prefixes[at] == prefix && EqualIgnoringCase(listing->names[at], name))
    return {true, listing->names[at]};
  return {true, {}};
}

int ListingError(const std::string& hostDir, std::string_view place) { return CurrentListing(hostDir, place).error; }

const struct stat* ListedDirectoryLook(const std::string& hostDir, std::string_view place) {
  const KeptListing* listing = CurrentListing(hostDir, place).listing;
  return listing == nullptr ? nullptr : &listing->look;
}

bool IsFileMadeHere(const std::string& hostPath) { return MadeHere().contains(hostPath); }

int KeptDirectory(std::string_view hostDir) {
  OpenDirectories& opened = Opened();
  if (opened.lastFd >= 0 && hostDir == opened.last) return opened.lastFd;
  const auto found = Cache().find(std::string(hostDir));
  if (found == Cache().end() || found->second.fd < 0) return AT_FDCWD;
  opened.last = hostDir;
  opened.lastFd = found->second.fd;
  return opened.lastFd;
}

AtPath InKeptDirectory(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return {AT_FDCWD, hostPath.c_str()};
  const int dir = KeptDirectory(std::string_view(hostPath.data(), slash));
  return dir == AT_FDCWD ? AtPath{AT_FDCWD, hostPath.c_str()} : AtPath{dir, hostPath.c_str() + slash + 1};
}

int LookThroughKeptDirectory(const std::string& hostPath, struct stat& info, bool follow) {
  const AtPath at = InKeptDirectory(hostPath);
  return fstatat(at.dir, at.name, &info, follow ? 0 : AT_SYMLINK_NOFOLLOW);
}

void ForgetListings() {
  for (const auto& [path, listing] : Cache())
    if (listing.fd >= 0) ::close(listing.fd);
  Opened().lastFd = -1;
  Opened().open = 0;
  Cache().clear();
  MadeHere().clear();
  DropSpellings();
}

DirectoryChange::DirectoryChange(const std::string& hostPath) : path_(hostPath), dir_(HostDirectoryOf(hostPath)), name_(HostNameOf(hostPath)) {}

KeptListing* DirectoryChange::Kept() const {
  auto& cache = Cache();
  const auto found = cache.find(dir_);
  return found == cache.end() ? nullptr : &found->second;
}

void DirectoryChange::MadeAnew() {
  Added();
  MadeHere().insert(path_);
}

void DirectoryChange::Added() {
  // Whatever stands under the name now may differ from what this process made there before.
  if (!MadeHere().empty()) MadeHere().erase(path_);
  DropSpellingsBelow(dir_);
  KeptListing* listing = Kept();
  if (listing == nullptr) return;
  const PackedPrefix prefix = PackedPrefixOf(name_);
  const std::size_t at = PlaceInListing(*listing, prefix, name_);
  if (at < listing->names.size() && listing->names[at] == name_) return;
  listing->names.insert(listing->names.begin() + static_cast<std::ptrdiff_t>(at), name_);
  listing->prefixes.insert(listing->prefixes.begin() + static_cast<std::ptrdiff_t>(at), prefix);
}

void DirectoryChange::Removed() {
  if (!MadeHere().empty()) MadeHere().erase(path_);
  DropSpellingsBelow(dir_);
  KeptListing* listing = Kept();
  if (listing == nullptr) return;
  const std::size_t at = PlaceInListing(*listing, PackedPrefixOf(name_), name_);
  if (at == listing->names.size() || listing->names[at] != name_) return;
  listing->names.erase(listing->names.begin() + static_cast<std::ptrdiff_t>(at));
  listing->prefixes.erase(listing->prefixes.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace dos
