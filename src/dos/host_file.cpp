// Host file operations behind the DOS primitives, mapping host errors onto DOS messages.
#include "dos/host_file.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "dos/dos_name.h"
#include "dos/failure.h"
#include "dos/host_directories.h"
#include "dos/link_rule.h"
#include "dos/read_all.h"
#include "dos/run_drives.h"
#include "dos/temporary_file.h"
#include "dos/write_all.h"

namespace dos {
namespace {

// "File not found" when the directory exists and only the file is missing.
[[noreturn]] void FailMissing(HostDirectories& directories, const std::string& host, std::string_view place) {
  Fail(directories.IsDirectory(HostDirectoryOf(host)) ? kFileNotFound : kPathNotFound, place);
}

[[noreturn]] void FailErrno(HostDirectories& directories, int error, const std::string& host, std::string_view place) {
  if (error == ENOENT) FailMissing(directories, host, place);
  Fail(CodeForErrno(error), place);
}

// A file missing from a directory that is there: what the "if present" operations pass over.
bool OnlyFileMissing(HostDirectories& directories, int error, const std::string& host) {
  return error == ENOENT && directories.IsDirectory(HostDirectoryOf(host));
}

// The read-only rule of IsReadOnly on a file already stat'ed. Where the stat settles that
// the process may write it (root, or the owner with the owner's write bit) the host is not
// asked again: what it could still refuse (a write-protected disk, an immutable file) it
// refuses at the write itself.
bool IsReadOnly(HostDirectories& directories, const std::string& hostPath, const struct stat& info) {
  if ((info.st_mode & 0222) == 0) return true;
  const uid_t user = EffectiveUser();
  if (user == 0 || (info.st_uid == user && (info.st_mode & S_IWUSR) != 0)) return false;
  return directories.Access(hostPath, W_OK) != 0;
}

// The read-only rule of IsReadOnly on a host path, a link at it followed: what is not there
// is not read-only.
bool IsReadOnlyFollowed(HostDirectories& directories, const std::string& hostPath) {
  struct stat info;
  if (directories.Stat(hostPath, Follow::kLinks, info) != 0) return false;
  return IsReadOnly(directories, hostPath, info);
}

// Writing refused on a read-only file or directory: "Permission denied" where the whole
// file system is mounted read-only (DOS's write-protected disk), else "Path/File access error".
FailureCode RefusalOf(HostDirectories& directories, const std::string& hostPath) {
  struct statvfs fileSystem;
  const bool writeProtected =
      directories.StatFileSystem(hostPath, fileSystem) == 0 && (fileSystem.f_flag & ST_RDONLY) != 0;
  return writeProtected ? kPermissionDenied : kAccessError;
}

// A new file may be made only in a directory that exists and is not read-only.
void CheckCreatable(HostDirectories& directories, const std::string& host, std::string_view place) {
  const std::string parent(HostDirectoryOf(host));
  const std::optional<struct stat> directory = directories.DirectoryStat(parent, place);
  if (!directory) Fail(kPathNotFound, place);
  if (IsReadOnly(directories, parent, *directory)) Fail(RefusalOf(directories, parent), place);
}

// stat (or lstat) of a resolved name; false, with errno set, when there is nothing to stat. A
// name the listings do not hold is not asked for again.
bool StatResolved(HostDirectories& directories, const ResolvedName& name, struct stat& info,
                  Follow follow = Follow::kLinks) {
  if (!name.found) {
    errno = ENOENT;
    return false;
  }
  return directories.Stat(name.host, follow, info) == 0;
}

// A name that writing through would reach a file by another name too: a symbolic link, or a
// file with more than one name (a hard link), which may stand anywhere on its file system.
bool IsLink(const struct stat& own) { return S_ISLNK(own.st_mode) || (S_ISREG(own.st_mode) && own.st_nlink > 1); }

// The kind of a file open to be read (S_IFREG, S_IFDIR, S_IFIFO, ...; 0 where the host cannot
// tell): a file is read only when it is a plain file, and a FIFO, device or socket at its name
// (opened without waiting) never is. Where the listing that resolved the name says it is a plain
// file no call is needed; a link, or a name the listing holds no kind for, is asked of the open
// file, so that a link to a device is never read either.
// Performance-critical: bench/file-work.sh (the scratch file and the ASCII variant of each entry).
mode_t KindOfOpen(int fd, const ResolvedName& name) {
  if (name.listedKind == DT_REG) return S_IFREG;
  struct stat info;
  return fstat(fd, &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// Asked once: it does not change while a run lasts.
gid_t EffectiveGroup() {
  static const gid_t group = getegid();
  return group;
}

// The process's file mode mask, asked for once: reading it means setting it and putting it back.
mode_t CreationMask() {
  static const mode_t mask = [] {
    const mode_t old = umask(0);
    umask(old);
    return old;
  }();
  return mask;
}

constexpr auto& Place = PlaceOf;

// A replacement whose temporary file another run took away is written again, a few times at most.
constexpr int kWriteAttempts = 3;

constexpr std::string_view kOpenOperations[] = {"OPEN FOR INPUT", "OPEN FOR APPEND", "OPEN FOR OUTPUT"};

struct Opening {
  ResolvedName resolved;
  bool exists = false;
  bool link = false;  // to write: a link stands at the name, to be removed and the file made anew
};

// What a missing file is to an operation: a failure, or no file (a directory that is not
// there fails all the same).
enum class IfMissing { kFail, kNone };

// Whether a name the listing does not hold is taken for missing or stat'ed all the same.
enum class Names { kFromListing, kFromHost };

// Everything an open in `mode` refuses before the host open itself. A file to read is not
// stat'ed first: the open refuses what it must, and KindOfOpen tells what is no plain file. A file to
// write is looked at itself, not through a link.
// The name is resolved by the caller, once for the whole open.
Opening CheckOpening(HostDirectories& directories, ResolvedName resolved, OpenMode mode, const std::string& place,
                     IfMissing ifMissing = IfMissing::kFail, Names names = Names::kFromListing) {
  Opening opening{std::move(resolved)};
  const std::string& host = opening.resolved.host;
  if (names == Names::kFromHost) opening.resolved.found = true;
  if (mode == OpenMode::kRead) {
    opening.exists = opening.resolved.found;
    if (!opening.exists && !(ifMissing == IfMissing::kNone && directories.IsDirectory(HostDirectoryOf(host))))
      FailMissing(directories, host, place);
    return opening;
  }
  struct stat info;
  const bool exists = opening.exists = StatResolved(directories, opening.resolved, info, Follow::kNoLinks);
  // A name the host cannot even stat (a directory on the way without search permission,
  // a loop of links) fails as that, not as a missing file.
  if (!exists && errno != ENOENT) FailErrno(directories, errno, host, place);
  // A link is never written through. The name is what a replacing write (a scratch file, a
  // redirection) is after, so the link goes and the file is made anew; an append would have to
  // write the file it names.
  if (exists && IsLink(info)) {
    if (mode == OpenMode::kAppend) Fail(kAccessError, place);
    opening.link = true;
    CheckCreatable(directories, host, place);
    return opening;
  }
  if (exists && !S_ISREG(info.st_mode)) Fail(kAccessError, place);
  if (exists && IsReadOnly(directories, host, info)) Fail(RefusalOf(directories, host), place);
  if (!exists) CheckCreatable(directories, host, place);
  return opening;
}

// The open of a file to write: made anew (O_EXCL, which follows no link) where nothing stands
// at the name; where a plain file of one name stands, opened without following a link and
// looked at before it is emptied, so that no link put there meanwhile is written through.
int OpenToWrite(RunDrives& drives, std::string_view dosName, OpenMode mode, const std::string& place) {
  HostDirectories& directories = drives.directories;
  Opening opening = CheckOpening(directories, Resolve(drives, dosName, place), mode, place);
  const std::string& host = opening.resolved.host;
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | (mode == OpenMode::kAppend ? O_APPEND : 0);
  int fd = -1;
  int create = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (opening.link) {
      if (directories.Unlink(host) != 0 && errno != ENOENT) FailErrno(directories, errno, host, place);
      opening.exists = false;
    }
    // A file the listing does not hold is created; one that another program created since the
    // listing was read is looked at and refused or opened as any file that is there.
    create = opening.exists ? 0 : O_EXCL;
    fd = directories.Open(host, flags | create);
    if (fd >= 0 || errno != EEXIST || create == 0) break;
    // The name as it was resolved: the open that found a file there changed no listing.
    opening = CheckOpening(directories, std::move(opening.resolved), mode, place, IfMissing::kFail, Names::kFromHost);
  }
  if (fd < 0 && errno == ELOOP) Fail(kAccessError, place);  // a link put there meanwhile
  if (fd < 0) FailErrno(directories, errno, host, place);
  // Made by this open, the file is new and empty: nothing to look at or empty. One that this
  // run made earlier holds what was written to it then, and is emptied as any other.
  if (create != 0) return fd;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || IsLink(info)) {
    ::close(fd);
    Fail(kAccessError, place);
  }
  if (mode == OpenMode::kWrite && ::ftruncate(fd, 0) != 0) {
    const int error = errno;
    ::close(fd);
    Fail(CodeForErrno(error), place);
  }
  return fd;
}

}  // namespace

bool IsReadOnly(RunDrives& drives, const std::string& hostPath) {
  return IsReadOnlyFollowed(drives.directories, hostPath);
}

HostFile::HostFile(HostFile&& other) noexcept : fd_(other.fd_), place_(std::move(other.place_)) {
  other.fd_ = -1;
}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    place_ = std::move(other.place_);
    other.fd_ = -1;
  }
  return *this;
}

HostFile::~HostFile() {
  if (fd_ >= 0) ::close(fd_);
}

HostFile HostFile::Open(RunDrives& drives, std::string_view dosName, OpenMode mode) {
  if (mode == OpenMode::kRead) return OpenForReading(drives, dosName);
  const std::string place = Place(kOpenOperations[static_cast<int>(mode)], dosName);
  HostFile file;
  file.place_ = place;
  file.fd_ = OpenToWrite(drives, dosName, mode, place);
  return file;
}

HostFile HostFile::OpenForReading(RunDrives& drives, ResolvedName name, std::string_view dosName) {
  return OpenReading(drives.directories, std::move(name),
                     Place(kOpenOperations[static_cast<int>(OpenMode::kRead)], dosName));
}

HostFile HostFile::OpenForReading(RunDrives& drives, std::string_view dosName, ResolvedName* resolved) {
  const std::string place = Place(kOpenOperations[static_cast<int>(OpenMode::kRead)], dosName);
  return OpenReading(drives.directories, Resolve(drives, dosName, place), place, resolved);
}

HostFile HostFile::OpenReading(HostDirectories& directories, ResolvedName name, const std::string& place,
                               ResolvedName* resolved) {
  HostFile file;
  file.place_ = place;
  Opening opening = CheckOpening(directories, std::move(name), OpenMode::kRead, place);
  const ResolvedName& opened = opening.resolved;
  file.fd_ = directories.Open(opened.host, O_RDONLY);
  if (file.fd_ < 0) FailErrno(directories, errno, opened.host, place);
  if (KindOfOpen(file.fd_, opened) != S_IFREG) Fail(kAccessError, place);
  if (resolved != nullptr) *resolved = std::move(opening.resolved);
  return file;
}

std::optional<HostFile> HostFile::OpenIfPresent(RunDrives& drives, std::string_view dosName, NotPlain notPlain,
                                                ResolvedName* resolved) {
  const std::string place = Place(kOpenOperations[static_cast<int>(OpenMode::kRead)], dosName);
  ResolvedName name = Resolve(drives, dosName, place);
  if (resolved != nullptr) *resolved = name;
  return OpenReadingIfPresent(drives.directories, std::move(name), place, notPlain);
}

std::optional<HostFile> HostFile::OpenIfPresent(RunDrives& drives, ResolvedName name, std::string_view dosName,
                                                NotPlain notPlain) {
  return OpenReadingIfPresent(drives.directories, std::move(name),
                              Place(kOpenOperations[static_cast<int>(OpenMode::kRead)], dosName), notPlain);
}

std::optional<HostFile> HostFile::OpenReadingIfPresent(HostDirectories& directories, ResolvedName name,
                                                       const std::string& place, NotPlain notPlain) {
  const Opening opening = CheckOpening(directories, std::move(name), OpenMode::kRead, place, IfMissing::kNone);
  if (!opening.exists) return std::nullopt;
  HostFile file;
  file.place_ = place;
  file.fd_ = directories.Open(opening.resolved.host, O_RDONLY);
  if (file.fd_ < 0) {
    // Another process may have deleted it since it was listed (a node that runs beside this one).
    const int error = errno;
    if (OnlyFileMissing(directories, error, opening.resolved.host)) return std::nullopt;
    FailErrno(directories, error, opening.resolved.host, place);
  }
  // A directory used as a file is refused, whatever the caller takes a FIFO or device for.
  const mode_t kind = KindOfOpen(file.fd_, opening.resolved);
  if (kind != S_IFREG && (kind == S_IFDIR || notPlain == NotPlain::kRefused)) Fail(kAccessError, place);
  if (kind != S_IFREG) return std::nullopt;
  return file;
}

std::optional<HostFile> HostFile::OpenChecked(RunDrives& drives, std::string_view dosName) {
  HostDirectories& directories = drives.directories;
  // A name that cannot be resolved fails at the look for the file, before any open.
  const ResolvedName resolved = Resolve(drives, dosName, Place("EXISTS", dosName));
  const std::string checkPlace = Place(kOpenOperations[static_cast<int>(OpenMode::kAppend)], dosName);
  const std::string& host = resolved.host;
  // A missing file fails where the append open would fail to make it (also on a disk that is
  // write-protected as a whole), and is not made.
  const auto checkMissing = [&] {
    CheckCreatable(directories, host, checkPlace);
    if (RefusalOf(directories, std::string(HostDirectoryOf(host))) == kPermissionDenied)
      Fail(kPermissionDenied, checkPlace);
  };
  if (!resolved.found) {
    checkMissing();
    return std::nullopt;
  }
  HostFile file;
  file.place_ = Place(kOpenOperations[static_cast<int>(OpenMode::kRead)], dosName);
  file.fd_ = directories.Open(host, O_RDONLY);
  if (file.fd_ < 0) {
    // A link that names nothing, or a file another process deleted since it was listed.
    const int error = errno;
    if (!OnlyFileMissing(directories, error, host)) FailErrno(directories, error, host, file.place_);
    checkMissing();
    return std::nullopt;
  }
  if (KindOfOpen(file.fd_, resolved) != S_IFREG) Fail(kAccessError, checkPlace);
  return file;
}

HostFile HostFile::OpenResolved(RunDrives& drives, const ResolvedName& name, std::string_view place) {
  HostDirectories& directories = drives.directories;
  // Opened without waiting: the caller, a copy, reads only a plain file (it takes the stat).
  HostFile file;
  file.place_ = place;
  file.fd_ = directories.Open(name.host, O_RDONLY);
  if (file.fd_ < 0) FailErrno(directories, errno, name.host, place);
  return file;
}

bool HostFile::Stat(struct stat& info) const { return fd_ >= 0 && fstat(fd_, &info) == 0; }

bool CheckAppendable(RunDrives& drives, std::string_view dosName) {
  const std::string place = Place(kOpenOperations[static_cast<int>(OpenMode::kAppend)], dosName);
  return CheckOpening(drives.directories, Resolve(drives, dosName, place), OpenMode::kAppend, place).exists;
}

bool CheckAppendable(RunDrives& drives, const ResolvedName& name, std::string_view dosName) {
  return CheckOpening(drives.directories, name, OpenMode::kAppend,
                      Place(kOpenOperations[static_cast<int>(OpenMode::kAppend)], dosName))
      .exists;
}

std::string HostFile::ReadAll(std::uint64_t knownSize) {
  std::string data;
  if (const int error = dos::ReadAll(fd_, data, knownSize); error != 0) Fail(CodeForErrno(error), place_);
  return data;
}

std::string HostFile::ReadAt(std::uint64_t offset, std::size_t count) {
  std::string data;
  char buffer[65536];
  while (data.size() < count) {
    const std::size_t asked = std::min(sizeof buffer, count - data.size());
    const ssize_t got = ::pread(fd_, buffer, asked, static_cast<off_t>(offset + data.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail(CodeForErrno(errno), place_);
    data.append(buffer, static_cast<std::size_t>(got));
    // As with ReadAll: less than was asked for is the end. The bytes go through the buffer,
    // not into a string of `count` bytes made first: a run reads its text files to a bound
    // far above their size, and filling such a string, and a read more a file, cost more
    // than the rest of the read. Performance-critical: bench/file-work.sh.
    if (static_cast<std::size_t>(got) < asked) break;
  }
  return data;
}

void HostFile::Write(std::string_view bytes) {
  if (const int error = WriteAll(fd_, bytes); error != 0) Fail(CodeForErrno(error), place_);
}

void HostFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  // A full disk may only show itself when the data reach it.
  if (::close(fd) != 0 && errno != EINTR) Fail(CodeForErrno(errno), place_);
}

bool FileExists(RunDrives& drives, std::string_view dosName) { return StatFile(drives, dosName).has_value(); }

std::optional<FileDetails> StatFile(RunDrives& drives, std::string_view dosName) {
  return StatFile(drives, Resolve(drives, dosName, Place("EXISTS", dosName)));
}

std::optional<FileDetails> StatFile(RunDrives& drives, const ResolvedName& name) {
  struct stat info;
  if (!StatResolved(drives.directories, name, info) || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileDetails{static_cast<std::uint64_t>(info.st_size), info.st_mtim};
}

bool IsDirectoryName(RunDrives& drives, std::string_view dosName) {
  // A name that cannot be resolved is no directory; the copy it comes before fails on it.
  const std::optional<ResolvedName> tried = TryResolve(drives, dosName, Place("EXISTS", dosName)).name;
  if (!tried || !tried->found) return false;
  const ResolvedName& resolved = *tried;
  // The listing tells a plain file or a directory with no call; a link is followed.
  switch (resolved.listedKind) {
    case DT_REG: return false;
    case DT_DIR: return true;
    default: {
      struct stat info;
      return StatResolved(drives.directories, resolved, info) && S_ISDIR(info.st_mode);
    }
  }
}

std::uint64_t FreeSpaceFor(RunDrives& drives, std::string_view dosName) {
  return FreeSpaceFor(drives, Resolve(drives, dosName, Place("FREE SPACE", dosName)));
}

std::uint64_t FreeSpaceFor(RunDrives& drives, const ResolvedName& name) {
  const std::string& host = name.host;
  HostDirectories& directories = drives.directories;
  struct statvfs fileSystem;
  if (directories.StatFileSystem(host, fileSystem) != 0 &&
      directories.StatFileSystem(std::string(HostDirectoryOf(host)), fileSystem) != 0)
    return 0;
  // No file can be made without an inode either (where the file system counts them).
  if (fileSystem.f_files != 0 && fileSystem.f_favail == 0) return 0;
  return static_cast<std::uint64_t>(fileSystem.f_bavail) * fileSystem.f_frsize;
}

namespace {

// The looks a deletion takes before it unlinks (failing as it fails); false for a file that is
// not there, with IfMissing::kNone.
bool LookBeforeDeleting(HostDirectories& directories, const ResolvedName& resolved, const std::string& place,
                        IfMissing ifMissing) {
  const std::string& host = resolved.host;
  // A file this run created is a plain file without the read-only mark, as DOS made it:
  // no stat of it is needed (the scratch file of every listing).
  if (!resolved.found || !directories.IsCreated(host)) {
    struct stat info;
    if (!resolved.found || directories.Stat(host, Follow::kNoLinks, info) != 0) {
      const int error = resolved.found ? errno : ENOENT;
      if (ifMissing == IfMissing::kNone && OnlyFileMissing(directories, error, host)) return false;
      FailErrno(directories, error, host, place);
    }
    const bool readOnly =
        S_ISLNK(info.st_mode) ? IsReadOnlyFollowed(directories, host) : IsReadOnly(directories, host, info);
    if (S_ISDIR(info.st_mode)) Fail(kAccessError, place);
    if (readOnly) Fail(RefusalOf(directories, host), place);
  }
  const std::string parent(HostDirectoryOf(host));
  const std::optional<struct stat> directory = directories.DirectoryStat(parent, place);
  if (directory && IsReadOnly(directories, parent, *directory)) Fail(RefusalOf(directories, parent), place);
  return true;
}

// The deletion behind DeleteFile and DeleteFileIfPresent; false for a file that is not there,
// with IfMissing::kNone.
bool Delete(HostDirectories& directories, const ResolvedName& resolved, const std::string& place,
            IfMissing ifMissing) {
  const std::string& host = resolved.host;
  if (!LookBeforeDeleting(directories, resolved, place, ifMissing)) return false;
  if (directories.Unlink(host) != 0) {
    // Another process may have deleted it since it was listed: then it is gone all the same.
    const int error = errno;
    if (ifMissing == IfMissing::kNone && OnlyFileMissing(directories, error, host)) return false;
    FailErrno(directories, error, host, place);
  }
  return true;
}

bool Delete(RunDrives& drives, std::string_view dosName, IfMissing ifMissing) {
  const std::string place = Place("KILL", dosName);
  return Delete(drives.directories, Resolve(drives, dosName, place), place, ifMissing);
}

}  // namespace

void DeleteFile(RunDrives& drives, std::string_view dosName) { Delete(drives, dosName, IfMissing::kFail); }

void DeleteFile(RunDrives& drives, const ResolvedName& name, std::string_view dosName) {
  Delete(drives.directories, name, Place("KILL", dosName), IfMissing::kFail);
}

void CheckDeletable(RunDrives& drives, std::string_view dosName) {
  const std::string place = Place("KILL", dosName);
  LookBeforeDeleting(drives.directories, Resolve(drives, dosName, place), place, IfMissing::kFail);
}

bool DeleteFileIfPresent(RunDrives& drives, std::string_view dosName) {
  return Delete(drives, dosName, IfMissing::kNone);
}

void ReplaceFile(RunDrives& drives, std::string_view dosName, std::string_view bytes, const timespec* times) {
  const std::string place = Place("OPEN FOR OUTPUT", dosName);
  const ResolvedName resolved = Resolve(drives, dosName, place);
  struct stat info;
  const bool exists = StatResolved(drives.directories, resolved, info, Follow::kNoLinks);
  ReplaceResolvedFile(drives, resolved, exists ? &info : nullptr, bytes, times, place);
}

namespace {

// The refusals of a replacement before it writes anything: a directory or a read-only file at
// the name (or named by a link there), or a directory where no file can be made.
void LookBeforeReplacing(HostDirectories& directories, const ResolvedName& resolved, const struct stat* targetStat,
                         std::string_view place) {
  const std::string& host = resolved.host;
  struct stat info {};
  if (targetStat != nullptr) info = *targetStat;
  // A link at the name is replaced as a name; a directory, or a read-only file, it names
  // refuses the replacement as one at the name would.
  const bool named =
      targetStat != nullptr && (!S_ISLNK(info.st_mode) || directories.Stat(host, Follow::kLinks, info) == 0);
  if (named && S_ISDIR(info.st_mode)) Fail(kAccessError, place);
  if (named && IsReadOnly(directories, host, info)) Fail(RefusalOf(directories, host), place);
  CheckCreatable(directories, host, place);
}

}  // namespace

void CheckReplaceable(RunDrives& drives, std::string_view dosName) {
  HostDirectories& directories = drives.directories;
  const std::string place = Place("OPEN FOR OUTPUT", dosName);
  const ResolvedName resolved = Resolve(drives, dosName, place);
  struct stat info;
  const bool exists = StatResolved(directories, resolved, info, Follow::kNoLinks);
  LookBeforeReplacing(directories, resolved, exists ? &info : nullptr, place);
}

namespace {

// The old file's owner and group given to its replacement, where the process may give them: any
// for root; for another user only a group of its own (a file it cannot give away keeps its
// maker). A refusal (EPERM) leaves the new file as it was made. No call where it is so already.
void KeepOwner(int fd, const struct stat& old) {
  const uid_t noUser = static_cast<uid_t>(-1);
  const gid_t noGroup = static_cast<gid_t>(-1);
  const uid_t user = old.st_uid == EffectiveUser() || EffectiveUser() != 0 ? noUser : old.st_uid;
  const gid_t group = old.st_gid == EffectiveGroup() ? noGroup : old.st_gid;
  if (user != noUser || group != noGroup) (void)fchown(fd, user, group);
}

}  // namespace

void ReplaceResolvedFile(RunDrives& drives, const ResolvedName& resolved, const struct stat* targetStat,
                         std::string_view bytes, const timespec* times, std::string_view place) {
  HostDirectories& directories = drives.directories;
  const std::string& host = resolved.host;
  struct stat own {};
  if (targetStat != nullptr) own = *targetStat;
  const bool exists = targetStat != nullptr;
  LookBeforeReplacing(directories, resolved, targetStat, place);
  struct stat info = own;

  // What runs killed half way left beside this target goes first.
  RemoveDeadTemporaries(drives, std::string(HostDirectoryOf(host)), host, place);
  // The new content keeps the old plain file's read and write bits, and no others: a screen is
  // no program, whatever a user who may write the text directory made of the old one. It is
  // created with them, and they are set again only where the file mode mask takes some away.
  const bool keepsOwn = exists && S_ISREG(own.st_mode);
  const mode_t mode = keepsOwn ? own.st_mode & 0666 : 0666;
  int error = 0;
  for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
    TemporaryFile temporary(drives, host, mode, place);
    const int fd = temporary.Descriptor();
    if (keepsOwn) KeepOwner(fd, own);
    if (keepsOwn && (mode & CreationMask()) != 0) (void)fchmod(fd, mode);
    error = WriteAll(fd, bytes);
    // The target takes its date in the same step as its content.
    if (times != nullptr && error == 0 && ::futimens(fd, times) != 0) error = errno;
    // A target the listing does not hold is not renamed over: one that another program created
    // since is stat'ed first, as any target that is there.
    if (error == 0) error = temporary.PutInPlace(exists ? Replace::kAny : Replace::kNothing);
    if (error == EEXIST && !exists) {
      if (directories.Stat(host, Follow::kLinks, info) == 0) {
        if (S_ISDIR(info.st_mode)) Fail(kAccessError, place);
        if (IsReadOnly(directories, host, info)) Fail(RefusalOf(directories, host), place);
      }
      error = temporary.PutInPlace(Replace::kAny);
    }
    if (error == 0 || !temporary.WriteAgain()) break;
  }
  if (error != 0) Fail(CodeForErrno(error), place);
}

void ReplaceHostFile(RunDrives& drives, const std::string& hostPath, std::string_view bytes, std::string_view place) {
  ResolvedName name;
  name.host = hostPath;
  struct stat info;
  name.found = drives.directories.Stat(hostPath, Follow::kNoLinks, info) == 0;
  if (!name.found && errno != ENOENT) FailErrno(drives.directories, errno, hostPath, place);
  // A FIFO or device would be renamed over as a name, yet it is no file a program meant to keep
  // its output in: someone put it there, and is told rather than quietly replaced.
  if (name.found && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) Fail(kAccessError, place);
  ReplaceResolvedFile(drives, name, name.found ? &info : nullptr, bytes, nullptr, place);
}

}  // namespace dos
