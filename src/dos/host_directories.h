// What a run knows of its host directories, and the one place that makes the calls on their names.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dos/opened_directory.h"

namespace dos {

/// Whether RenameOver may replace a file that stands under the target name.
enum class Replace { kAny, kNothing };

/// A directory's names as attrib walks them, in the listing order, each with its kind as the
/// host gave it (DT_REG, DT_DIR, DT_LNK, ... or DT_UNKNOWN), and the directory's identity.
struct DirectoryContents {
  std::span<const std::string> names;
  std::span<const unsigned char> kinds;
  dev_t device = 0;
  ino_t inode = 0;
};

/// The directories of one run: each directory's listing, read at its first use and cached, the
/// directories held open since, and the files this run created. Every call on a name in a
/// directory goes through here, and every call that changes a directory updates its listing
/// in the same method, so that the run's own changes show at once; another program's show
/// after Forget, which follows every run of another program. So a run lists and resolves names
/// in each directory with one read of it, names its files relative to the open directories
/// (the host walks a path once a run), and a name that was there when it began is never missed.
///
/// A listing holds the names of a directory, "." and ".." left out, in upper-cased name order
/// with the host spelling breaking ties. A directory that is missing, is no directory, or may
/// be passed through but not read has none; any other host error, and a read cut short, fails
/// at `place`: a part of a listing is never given, nor cached, for the whole. Names given out are
/// valid until the next call that changes a directory or Forget.
///
/// The system-call wrappers (Stat, Open, Unlink, RenameOver, Access) return as the calls they
/// wrap do: -1 with errno set on failure.
class HostDirectories {
 public:
  /// The directories on drives of those roots (DriveMap::roots): a root process walks a path
  /// on one from the drive's directory (dos/link_rule.h). Without any, every walk starts at
  /// the host's root. The roots are referred to, not copied: they outlive the directories.
  explicit HostDirectories(std::span<const std::string> driveRoots = {});
  ~HostDirectories();
  HostDirectories(const HostDirectories&) = delete;
  HostDirectories& operator=(const HostDirectories&) = delete;

  /// The names that begin with `prefix` without regard to letter case (every name for an empty
  /// one; none when the directory has no listing).
  std::span<const std::string> NamesBeginningWith(const std::string& dir, std::string_view prefix,
                                                  std::string_view place);
  /// Gives `parts` from `first` on the host spelling of the entries they name, each in the
  /// directory that `path` and the parts before it name, `path` growing by each: the first name
  /// in byte order in the directory's listing that equals the part without regard to letter
  /// case (among case twins that first one is the name DOS sees), or, in a directory that may
  /// be searched but not read, the part as written where that exists. Stops at the first part
  /// that names nothing, and gives its place (parts.size() when every part names an entry).
  /// `lastKind`, where given, takes the listed kind of the last part where every part names an
  /// entry (DT_REG, DT_DIR, ...), else DT_UNKNOWN: what the listing holds of it at no further cost.
  std::size_t Spell(std::string& path, std::vector<std::string>& parts, std::size_t first, std::string_view place,
                    unsigned char* lastKind = nullptr);
  /// Why the directory has no listing: 0 when it has one, else the host error of the attempt
  /// (ENOENT or ENOTDIR for one that is not there, EACCES for one that may not be read).
  int ListingError(const std::string& dir, std::string_view place);
  /// The directory's listing for a walk, which tells every failure itself: 0, or the host error
  /// of opening or reading it (a directory met as a link with Follow::kNoLinks gives ELOOP or
  /// ENOTDIR). Never fails.
  int Contents(const std::string& dir, Follow follow, DirectoryContents& contents);

  /// stat (Follow::kLinks) or lstat of a host path.
  int Stat(const std::string& path, Follow follow, struct stat& info);
  /// Stat of a name in a directory.
  int StatIn(const std::string& dir, const std::string& name, Follow follow, struct stat& info);
  /// True when the path names a directory (following links): a listed one, or one the host
  /// says is there.
  bool IsDirectory(std::string_view path);
  /// The directory's own stat, as it was when its names were read (the run's own changes leave
  /// its mode and owner as they were), else a fresh one where it has no listing (one that may be
  /// searched but not read); none when it is no directory. Fails as the listing does.
  std::optional<struct stat> DirectoryStat(const std::string& dir, std::string_view place);
  /// statvfs of the file system that holds the path.
  int StatFileSystem(const std::string& path, struct statvfs& info);
  /// True when the directory lies on a pseudo file system (/proc, /sys and their kind).
  bool IsPseudoFileSystem(const std::string& dir);
  /// access(2) of a host path, for the process's real user, as access takes `mode`.
  int Access(const std::string& path, int mode);
  /// True for a plain file that this run created at `path` (Open with O_CREAT | O_EXCL) and has
  /// not changed since; false for any other, and for every file once another program ran. DOS
  /// gives a new file no read-only mark, whatever permissions the host gave it, so a file
  /// created and then deleted (the scratch file of every listing) needs no stat between.
  bool IsCreated(const std::string& path) const;

  /// open(2) of a host path; a file it creates is added to the listing, one created with
  /// O_EXCL to the run's created files too. New files get `mode` less the file mode mask. No
  /// open waits: a FIFO or device at the name is opened without waiting (O_NONBLOCK), for the
  /// caller to refuse it by its kind before anything is read or written.
  int Open(const std::string& path, int flags, unsigned mode = 0666);
  /// Creates a temporary file (O_EXCL, no link followed) that stands only until RenameOver
  /// puts it over its target or Unlink removes it. It is not added to the listing: within
  /// one replacement only the target changes what the directory holds.
  /// Performance-critical: bench/file-work.sh (a run replaces many names in one large
  /// directory; adding and removing each name would move the whole listing twice).
  int CreateTemporary(const std::string& path, unsigned mode);
  /// unlink(2) of a file; it leaves the listing, and the created files, when it is gone
  /// (also when it was gone already).
  int Unlink(const std::string& path);
  /// rename(2) of a temporary file (CreateTemporary) over its target in the same directory: the
  /// one place where a file of the run replaces another, and where the listing follows: the
  /// target enters it (or stays), and is no longer a file this run created. With
  /// Replace::kNothing a file that stands under `target` is left as it is: EEXIST.
  int RenameOver(const std::string& temporary, const std::string& target, Replace replace);
  /// Drops every listing, the open directories and the created files, so that what another
  /// program changed shows at the next use.
  void Forget();

  /// The directory that a DOS name was last resolved through (dos/dos_name.h), kept for the
  /// next name in it, which then resolves only its own last part: `dosText` the name up to and
  /// with its last separator, as written, with the drive map it was read on; `parts` and `host`
  /// its resolution, every part naming an entry. It is dropped where an entry is added to or
  /// removed from a directory on its way (which may make its path name another directory, or
  /// none), and by Forget; a change inside it leaves it as it was.
  /// Performance-critical: bench/file-work.sh (a run resolves every name of its copies and
  /// probes in the text directory).
  struct ResolvedDirectory {
    std::string dosText;
    int currentDrive = 0;
    std::string currentDir;
    std::string root;
    int drive = 0;
    std::vector<std::string> parts;
    std::string host;
  };
  const ResolvedDirectory* LastResolvedDirectory() const {
    return resolvedDirectory_.has_value() ? &*resolvedDirectory_ : nullptr;
  }
  void KeepResolvedDirectory(ResolvedDirectory directory) { resolvedDirectory_ = std::move(directory); }

 private:
  struct Listing;
  struct Reading;
  // Lookups by a part of a path, with no string made for it.
  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
  };
  // The listing of a directory when one is cached; null otherwise.
  Listing* Cached(std::string_view dir);
  // The directory's cached listing, read when there is none; never fails.
  Reading Read(const std::string& dir, Follow follow);
  // As Read, failing at `place` for any error but those after which a directory has no names.
  Listing* Listed(const std::string& dir, std::string_view place);
  // The open directory of a path's cached listing and the name in it; else none and the whole
  // path. Valid while `path` lives.
  struct At {
    int dir;
    const char* name;
  };
  At AtOf(const std::string& path);
  // How a call reaches a path under the link rule (dos/link_rule.h), which binds a root process
  // only: any other process gets AtOf with no call made. Beneath an open directory (one read,
  // so judged already) a call is made without following a link at the last part (noFollow),
  // which costs nothing for what is no link; one that meets a link (ELOOP, or a stat that shows
  // one) asks again with Walk::kAlways. Any other path is walked part by part: `refused` where
  // a link on the way fails the rule, else `walked` with what the walk reached (its identity
  // in `device` and `inode`, its whole look in `look` where given), or the walk's host error in
  // `error`, which the call must then meet as well.
  // Performance-critical: bench/file-work.sh (run as root on a root-owned site, the rule binds
  // at every call of a run, and a look-up of the name's kind in the listing at each is costly).
  struct Route {
    At at;
    bool noFollow = false;
    bool refused = false;
    bool walked = false;
    int error = 0;
    dev_t device = 0;
    ino_t inode = 0;
    bool Reached(const struct stat& info) const { return info.st_dev == device && info.st_ino == inode; }
  };
  enum class Walk { kOffOpenDirectories, kAlways };
  Route RouteTo(const std::string& path, Follow follow, Walk walkWhen = Walk::kOffOpenDirectories,
                struct stat* look = nullptr);
  // True for a root process where the directories on the way to a path that is not beneath an
  // open directory hold a link the rule refuses: a call that follows no link at the last part.
  bool RefusedOnTheWay(const std::string& path, const At& at);
  void Added(const std::string& path, unsigned char kind);
  void Removed(const std::string& path);
  // Drops the resolved directory where `path` is an entry of a directory on its way.
  void ChangedOnTheWay(const std::string& path);

  // The listing of the directory `dir`, which is the name at `at` in `parent`.
  Listing* ListedBelow(Listing& parent, std::size_t at, const std::string& dir, std::string_view place);

  std::unordered_map<std::string, std::unique_ptr<Listing>, PathHash, std::equal_to<>> listings_;
  // The listing that Cached found last, and its directory (the map's own key, which stays
  // where it is until Forget): a copy makes some ten calls in one directory, each looking its
  // listing up by path. Performance-critical: bench/file-work.sh.
  Listing* lastListing_ = nullptr;
  std::string_view lastDir_;
  std::unordered_set<std::string> created_;
  std::size_t open_ = 0;  // directories held open
  std::optional<ResolvedDirectory> resolvedDirectory_;
  std::span<const std::string> driveRoots_;
};

}  // namespace dos
