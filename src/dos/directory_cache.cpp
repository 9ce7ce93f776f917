// A listing per host directory, read at its first use and kept until another program runs.
#include "dos/directory_cache.h"

#include <algorithm>
#include <cerrno>
#include <unordered_map>
#include <vector>

#include "dos/failure.h"
#include "dos/host_directory.h"
#include "dos/letter_case.h"

namespace dos {
namespace {

// The host errors after which a directory simply has no names to offer: it is not there
// (or is no directory), or this process may pass through it but not read it.
bool LeavesNoNames(int error) {
  return error == ENOENT || error == ENOTDIR || error == EACCES || error == EPERM;
}

struct Listing {
  struct stat look {};
  std::vector<std::string> names;
};

// Never destroyed: objects that outlive the run's end may still tell it of changes.
std::unordered_map<std::string, Listing>& Cache() {
  static auto& cache = *new std::unordered_map<std::string, Listing>;
  return cache;
}

// The names in dir's order: upper-cased, the host spelling breaking ties. Each name's upper-cased
// form is made once, so that the sort compares plain bytes.
void SortNames(std::vector<DirectoryEntry>& entries, std::vector<std::string>& names) {
  struct Keyed {
    std::string key;
    std::string* name;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(entries.size());
  for (DirectoryEntry& entry : entries) keyed.push_back(Keyed{UpperLetters(entry.name), &entry.name});
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    const int folded = a.key.compare(b.key);
    return folded != 0 ? folded < 0 : *a.name < *b.name;
  });
  names.clear();
  names.reserve(keyed.size());
  for (Keyed& item : keyed) names.push_back(std::move(*item.name));
}

struct Found {
  const Listing* listing = nullptr;
  int error = 0;  // why there is none
};

// The kept listing of a directory, read when there is none; none, with the host error, when the
// directory has no names to offer. Nothing but a whole listing is kept.
Found CurrentListing(const std::string& dir, std::string_view place) {
  auto& cache = Cache();
  if (const auto found = cache.find(dir); found != cache.end()) return {&found->second};
  HostDirectory directory(dir, true);
  int error = directory.OpenError();
  Listing fresh;
  if (error == 0 && fstat(directory.Descriptor(), &fresh.look) != 0) error = errno;
  std::vector<DirectoryEntry> entries;
  if (error == 0) error = directory.ReadEntries(entries);
  if (error == 0) {
    SortNames(entries, fresh.names);
    return {&(cache[dir] = std::move(fresh))};
  }
  if (LeavesNoNames(error) && !directory.IsOpen()) return {nullptr, error};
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
  const Listing* listing = CurrentListing(hostDir, place).listing;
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
  const Listing* listing = CurrentListing(hostDir, place).listing;
  if (listing == nullptr) return {};
  const std::vector<std::string>& names = listing->names;
  // Among names equal without regard to case, the host spelling orders them: the first is the least.
  const auto found = std::lower_bound(names.begin(), names.end(), name, [](const std::string& listed, std::string_view wanted) {
    return CompareIgnoringCase(listed, wanted) < 0;
  });
  if (found != names.end() && CompareIgnoringCase(*found, name) == 0) return {true, *found};
  return {true, {}};
}

int ListingError(const std::string& hostDir, std::string_view place) { return CurrentListing(hostDir, place).error; }

const struct stat* ListedDirectoryLook(const std::string& hostDir, std::string_view place) {
  const Listing* listing = CurrentListing(hostDir, place).listing;
  return listing == nullptr ? nullptr : &listing->look;
}

void ForgetListings() { Cache().clear(); }

DirectoryChange::DirectoryChange(const std::string& hostPath) { SplitHost(hostPath, dir_, name_); }

std::vector<std::string>* DirectoryChange::KeptNames() const {
  auto& cache = Cache();
  const auto found = cache.find(dir_);
  return found == cache.end() ? nullptr : &found->second.names;
}

void DirectoryChange::Added() {
  std::vector<std::string>* names = KeptNames();
  if (names == nullptr) return;
  const auto at = std::lower_bound(names->begin(), names->end(), name_, ListedBefore);
  if (at == names->end() || *at != name_) names->insert(at, name_);
}

void DirectoryChange::Removed() {
  std::vector<std::string>* names = KeptNames();
  if (names == nullptr) return;
  const auto at = std::lower_bound(names->begin(), names->end(), name_, ListedBefore);
  if (at != names->end() && *at == name_) names->erase(at);
}

}  // namespace dos
