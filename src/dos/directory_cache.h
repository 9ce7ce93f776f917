// The names in host directories, read once and kept while the directory stays as it was seen.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

/// The names in a host directory, "." and ".." left out, in upper-cased name order with
/// the host spelling breaking ties. Kept in memory and read again only when the directory's
/// stamp (its modification and change times) differs from the one seen last, so that a run
/// that lists or resolves names in one directory many times reads it once. The names are
/// valid until the next call into this cache.
/// Empty when the directory is missing, is no directory, or may be passed through but not
/// read; any other host error, and a read cut short, fails at `place`: a part of a listing
/// is never given, nor kept, for the whole.
std::span<const std::string> DirectoryNames(const std::string& hostDir, std::string_view place);

/// The names of DirectoryNames that begin with `prefix` without regard to letter case.
std::span<const std::string> NamesBeginningWith(const std::string& hostDir, std::string_view prefix,
                                                std::string_view place);

/// How a name stands in a host directory: whether the directory could be listed at all (as
/// DirectoryNames, failing at `place` as it does), and the first name in byte order that equals
/// it without regard to letter case (empty for none). Among case twins that first one is the
/// name DOS sees.
struct CaseMatch {
  bool listed = false;
  std::string spelling;
};
CaseMatch MatchIgnoringCase(const std::string& hostDir, std::string_view name, std::string_view place);

/// Wraps one change this process makes to a directory (a file created, deleted or renamed
/// into place): made before the change, told after it, so that a listing that was current
/// before is updated in place instead of read again.
class DirectoryChange {
 public:
  explicit DirectoryChange(const std::string& hostPath);
  void Added();
  void Removed();

 private:
  std::vector<std::string>* ListingToUpdate() const;

  std::string dir_;
  std::string name_;
  bool current_ = false;
};

}  // namespace dos
