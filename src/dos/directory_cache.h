// The names in host directories, read once and kept for the run, with the run's own changes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "dos/listing_order.h"

namespace dos {

/// The names in a host directory, "." and ".." left out, in upper-cased name order with
/// the host spelling breaking ties. Read at the first use and kept: the changes this process
/// makes (DirectoryChange) show in it at once, those of another program after ForgetListings,
/// which follows every run of another program. So a run lists and resolves names in each
/// directory with one read of it, and a name that was there when it began is never missed.
/// The names are valid until the next call into this cache.
/// Empty when the directory is missing, is no directory, or may be passed through but not
/// read; any other host error, and a read cut short, fails at `place`: a part of a listing
/// is never given, nor kept, for the whole.
std::span<const std::string> DirectoryNames(const std::string& hostDir, std::string_view place);

/// The names of DirectoryNames that begin with `prefix` without regard to letter case.
std::span<const std::string> NamesBeginningWith(const std::string& hostDir, std::string_view prefix,
                                                std::string_view place);

/// The same names, each with its packed prefix at the same place (PackedPrefixOf(names[i])).
struct KeyedNames {
  std::span<const std::string> names;
  std::span<const PackedPrefix> prefixes;
};
KeyedNames KeyedNamesBeginningWith(const std::string& hostDir, std::string_view prefix, std::string_view place);

/// How a name stands in a host directory: whether the directory could be listed at all (as
/// DirectoryNames, failing at `place` as it does), and the first name in byte order that equals
/// it without regard to letter case (empty for none). Among case twins that first one is the
/// name DOS sees.
struct CaseMatch {
  bool listed = false;
  std::string spelling;
};
CaseMatch MatchIgnoringCase(const std::string& hostDir, std::string_view name, std::string_view place);

/// Why a directory has no names to offer: 0 when it could be listed, else the host error of
/// the attempt (ENOENT or ENOTDIR for one that is not there, EACCES for one that may not be read).
int ListingError(const std::string& hostDir, std::string_view place);

/// The directory's own look (lstat), taken when its names were read; null when it could not
/// be listed. Kept with the names: the run's own changes leave its mode and owner as they were.
const struct stat* ListedDirectoryLook(const std::string& hostDir, std::string_view place);

/// True for a plain file that this process made anew at `hostPath` (MadeAnew) and has not
/// changed since; false for any other, and for every file once another program ran. DOS gives
/// a new file no read-only mark, whatever permissions the host gave it, so a file made anew
/// and then deleted (the scratch file of every listing) needs no look at it between.
bool IsFileMadeHere(const std::string& hostPath);

/// A host path as the *at calls take it: the open directory of its kept listing and the name
/// in it, where that listing is kept; else the whole path, from the working directory. So the
/// host walks the path to a directory once a run, not at every call. Valid while `hostPath`
/// lives and until the listings are dropped.
struct AtPath {
  int dir;
  const char* name;
};
AtPath InKeptDirectory(const std::string& hostPath);
/// The open directory of `hostDir`'s kept listing; AT_FDCWD where there is none.
int KeptDirectory(std::string_view hostDir);
/// stat (or, without `follow`, lstat) of a host path through InKeptDirectory; 0 or -1 and errno.
int LookThroughKeptDirectory(const std::string& hostPath, struct stat& info, bool follow);

/// Drops every kept listing, so that what another program changed shows at the next use.
void ForgetListings();

struct KeptListing;

/// Wraps one change this process makes to a directory (a file created, deleted or renamed
/// into place): made before the change, told after it, so that a kept listing shows it.
class DirectoryChange {
 public:
  explicit DirectoryChange(const std::string& hostPath);
  void Added();
  /// Added, for a plain file this process made anew (O_EXCL).
  void MadeAnew();
  void Removed();

 private:
  KeptListing* Kept() const;  // null when the directory is not listed now

  std::string path_;
  std::string dir_;
  std::string name_;
};

}  // namespace dos
