// Host file operations behind the DOS primitives, mapping host errors onto DOS messages.
#include "dos/host_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "dos/dos_name.h"
#include "dos/drives.h"
#include "dos/failure.h"
#include "dos/host_directories.h"
#include "dos/temporary_file.h"
#include "dos/write_all.h"

namespace dos {
namespace {

// "File not found" when the directory exists and only the file is missing.
[[noreturn]] void FailMissing(const std::string& host, std::string_view place) {
  Fail(Directories().IsDirectory(HostDirectoryOf(host)) ? kFileNotFound : kPathNotFound, place);
}

[[noreturn]] void FailErrno(int error, const std::string& host, std::string_view place) {
  if (error == ENOENT) FailMissing(host, place);
  Fail(CodeForErrno(error), place);
}

// A file missing from a directory that is there: what the "if present" operations pass over.
bool OnlyFileMissing(int error, const std::string& host) {
  return error == ENOENT && Directories().IsDirectory(HostDirectoryOf(host));
}

// Asked once: it does not change while a run lasts.
uid_t EffectiveUser() {
  static const uid_t user = geteuid();
  return user;
}

// The read-only rule of IsReadOnly on a file already stat'ed. Where the stat settles that
// the process may write it (root, or the owner with the owner's write bit) the host is not
// asked again: what it could still refuse (a write-protected disk, an immutable file) it
// refuses at the write itself.
bool IsReadOnly(const std::string& hostPath, const struct stat& info) {
  if ((info.st_mode & 0222) == 0) return true;
  const uid_t user = EffectiveUser();
  if (user == 0 || (info.st_uid == user && (info.st_mode & S_IWUSR) != 0)) return false;
  return Directories().Access(hostPath, W_OK) != 0;
}

// Writing refused on a read-only file or directory: "Permission denied" where the whole
// file system is mounted read-only (DOS's write-protected disk), else "Path/File access error".
FailureCode RefusalOf(const std::string& hostPath) {
  struct statvfs fileSystem;
  const bool writeProtected =
      Directories().StatFileSystem(hostPath, fileSystem) == 0 && (fileSystem.f_flag & ST_RDONLY) != 0;
  return writeProtected ? kPermissionDenied : kAccessError;
}

// A new file may be made only in a directory that exists and is not read-only.
void CheckCreatable(const std::string& host, std::string_view place) {
  const std::string parent(HostDirectoryOf(host));
  const std::optional<struct stat> directory = Directories().DirectoryStat(parent, place);
  if (!directory) Fail(kPathNotFound, place);
  if (IsReadOnly(parent, *directory)) Fail(RefusalOf(parent), place);
}

// stat of a resolved name; false, with errno set, when there is nothing to stat. A name the
// listings do not hold is not asked for again.
bool StatResolved(const ResolvedName& name, struct stat& info) {
  if (!name.found) {
    errno = ENOENT;
    return false;
  }
  return Directories().Stat(name.host, Follow::kLinks, info) == 0;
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

std::string Place(std::string_view operation, std::string_view dosName) {
  std::string place(operation);
  place += ' ';
  place += dosName;
  return place;
}

// A replacement whose temporary file another run took away is written again, a few times at most.
constexpr int kWriteAttempts = 3;

constexpr std::string_view kOpenOperations[] = {"OPEN FOR INPUT", "OPEN FOR APPEND", "OPEN FOR OUTPUT"};

struct Opening {
  ResolvedName resolved;
  bool exists = false;
};

// What a missing file is to an operation: a failure, or no file (a directory that is not
// there fails all the same).
enum class IfMissing { kFail, kNone };

// Whether a name the listing does not hold is taken for missing or stat'ed all the same.
enum class Names { kFromListing, kFromHost };

// Everything an open in `mode` refuses before the host open itself. A file to read is not
// stat'ed first: the open and the read refuse what they must (a directory: "Path/File access
// error" at the read).
Opening CheckOpening(std::string_view dosName, OpenMode mode, const std::string& place,
                     IfMissing ifMissing = IfMissing::kFail, Names names = Names::kFromListing) {
  Opening opening{Resolve(dosName, place)};
  const std::string& host = opening.resolved.host;
  if (names == Names::kFromHost) opening.resolved.found = true;
  if (mode == OpenMode::kRead) {
    opening.exists = opening.resolved.found;
    if (!opening.exists && !(ifMissing == IfMissing::kNone && Directories().IsDirectory(HostDirectoryOf(host))))
      FailMissing(host, place);
    return opening;
  }
  struct stat info;
  const bool exists = opening.exists = StatResolved(opening.resolved, info);
  // A name the host cannot even stat (a directory on the way without search permission,
  // a loop of links) fails as that, not as a missing file.
  if (!exists && errno != ENOENT) FailErrno(errno, host, place);
  if (exists && S_ISDIR(info.st_mode)) Fail(kAccessError, place);
  if (exists && IsReadOnly(host, info)) Fail(RefusalOf(host), place);
  if (!exists) CheckCreatable(host, place);
  return opening;
}

}  // namespace

bool IsReadOnly(const std::string& hostPath) {
  struct stat info;
  if (Directories().Stat(hostPath, Follow::kLinks, info) != 0) return false;
  return IsReadOnly(hostPath, info);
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

HostFile HostFile::Open(std::string_view dosName, OpenMode mode) {
  const std::string place = Place(kOpenOperations[static_cast<int>(mode)], dosName);
  const Opening opening = CheckOpening(dosName, mode, place);
  const std::string& host = opening.resolved.host;
  int flags = O_RDONLY;
  if (mode != OpenMode::kRead) flags = O_WRONLY | O_CREAT | (mode == OpenMode::kAppend ? O_APPEND : O_TRUNC);
  HostFile file;
  file.place_ = place;
  // A file the listing does not hold is created; one that another program created since the
  // listing was read is refused or opened as any file that is there.
  const int create = opening.exists || mode == OpenMode::kRead ? 0 : O_EXCL;
  file.fd_ = Directories().Open(host, flags | create);
  if (file.fd_ < 0 && errno == EEXIST && create != 0) {
    CheckOpening(dosName, mode, place, IfMissing::kFail, Names::kFromHost);
    file.fd_ = Directories().Open(host, flags);
  }
  if (file.fd_ < 0) FailErrno(errno, host, place);
  return file;
}

std::optional<HostFile> HostFile::OpenIfPresent(std::string_view dosName) {
  const std::string place = Place(kOpenOperations[static_cast<int>(OpenMode::kRead)], dosName);
  const Opening opening = CheckOpening(dosName, OpenMode::kRead, place, IfMissing::kNone);
  if (!opening.exists) return std::nullopt;
  HostFile file;
  file.place_ = place;
  file.fd_ = Directories().Open(opening.resolved.host, O_RDONLY);
  if (file.fd_ < 0) {
    // Another process may have deleted it since it was listed (a node that runs beside this one).
    const int error = errno;
    if (OnlyFileMissing(error, opening.resolved.host)) return std::nullopt;
    FailErrno(error, opening.resolved.host, place);
  }
  return file;
}

HostFile HostFile::OpenResolved(const ResolvedName& name, std::string_view place) {
  HostFile file;
  file.place_ = place;
  file.fd_ = Directories().Open(name.host, O_RDONLY);
  if (file.fd_ < 0) FailErrno(errno, name.host, place);
  return file;
}

bool HostFile::Stat(struct stat& info) const { return fd_ >= 0 && fstat(fd_, &info) == 0; }

bool CheckAppendable(std::string_view dosName) {
  const std::string place = Place(kOpenOperations[static_cast<int>(OpenMode::kAppend)], dosName);
  return CheckOpening(dosName, OpenMode::kAppend, place).exists;
}

std::string HostFile::ReadAll(std::uint64_t knownSize) {
  std::string data;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail(CodeForErrno(errno), place_);
    if (got == 0) break;
    data.append(buffer, static_cast<std::size_t>(got));
    // A local file gives less than it was asked for only at its end: the files of a run are far
    // smaller than the buffer, so each takes one read. Some network and user-space file systems
    // give less before the end too: a copy, which knows its source's size, reads on to it.
    if (static_cast<std::size_t>(got) < sizeof buffer && data.size() >= knownSize) break;
  }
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
    // far above their size, and filling such a string took 2.2 million of a run's user
    // instructions and a read more a file (bench/file-work.sh).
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

bool FileExists(std::string_view dosName) { return StatFile(dosName).has_value(); }

std::optional<FileDetails> StatFile(std::string_view dosName) {
  struct stat info;
  if (!StatResolved(Resolve(dosName, Place("EXISTS", dosName)), info) || S_ISDIR(info.st_mode)) return std::nullopt;
  return FileDetails{static_cast<std::uint64_t>(info.st_size), info.st_mtim};
}

std::uint64_t FreeSpaceFor(std::string_view dosName) {
  const std::string host = HostPath(dosName, Place("FREE SPACE", dosName));
  HostDirectories& directories = Directories();
  struct statvfs fileSystem;
  if (directories.StatFileSystem(host, fileSystem) != 0 &&
      directories.StatFileSystem(std::string(HostDirectoryOf(host)), fileSystem) != 0)
    return 0;
  // No file can be made without an inode either (where the file system counts them).
  if (fileSystem.f_files != 0 && fileSystem.f_favail == 0) return 0;
  return static_cast<std::uint64_t>(fileSystem.f_bavail) * fileSystem.f_frsize;
}

namespace {

// The deletion behind DeleteFile and DeleteFileIfPresent; false for a file that is not there,
// with IfMissing::kNone.
bool Delete(std::string_view dosName, IfMissing ifMissing) {
  const std::string place = Place("KILL", dosName);
  const ResolvedName resolved = Resolve(dosName, place);
  const std::string& host = resolved.host;
  HostDirectories& directories = Directories();
  // A file this run created is a plain file without the read-only mark, as DOS made it:
  // no stat of it is needed (the scratch file of every listing).
  if (!resolved.found || !directories.IsCreated(host)) {
    struct stat info;
    if (!resolved.found || directories.Stat(host, Follow::kNoLinks, info) != 0) {
      const int error = resolved.found ? errno : ENOENT;
      if (ifMissing == IfMissing::kNone && OnlyFileMissing(error, host)) return false;
      FailErrno(error, host, place);
    }
    const bool readOnly = S_ISLNK(info.st_mode) ? dos::IsReadOnly(host) : IsReadOnly(host, info);
    if (S_ISDIR(info.st_mode)) Fail(kAccessError, place);
    if (readOnly) Fail(RefusalOf(host), place);
  }
  const std::string parent(HostDirectoryOf(host));
  const std::optional<struct stat> directory = directories.DirectoryStat(parent, place);
  if (directory && IsReadOnly(parent, *directory)) Fail(RefusalOf(parent), place);
  if (directories.Unlink(host) != 0) {
    // Another process may have deleted it since it was listed: then it is gone all the same.
    const int error = errno;
    if (ifMissing == IfMissing::kNone && OnlyFileMissing(error, host)) return false;
    FailErrno(error, host, place);
  }
  return true;
}

}  // namespace

void DeleteFile(std::string_view dosName) { Delete(dosName, IfMissing::kFail); }

bool DeleteFileIfPresent(std::string_view dosName) { return Delete(dosName, IfMissing::kNone); }

void ReplaceFile(std::string_view dosName, std::string_view bytes, const timespec* times) {
  const std::string place = Place("OPEN FOR OUTPUT", dosName);
  const ResolvedName resolved = Resolve(dosName, place);
  struct stat info;
  const bool exists = StatResolved(resolved, info);
  ReplaceResolvedFile(resolved, exists ? &info : nullptr, bytes, times, place);
}

void ReplaceResolvedFile(const ResolvedName& resolved, const struct stat* targetStat, std::string_view bytes,
                         const timespec* times, std::string_view place) {
  const std::string& host = resolved.host;
  struct stat info {};
  if (targetStat != nullptr) info = *targetStat;
  const bool exists = targetStat != nullptr;
  if (exists && S_ISDIR(info.st_mode)) Fail(kAccessError, place);
  if (exists && IsReadOnly(host, info)) Fail(RefusalOf(host), place);
  CheckCreatable(host, place);

  // What runs killed half way left beside their targets goes first: once a run has replaced a
  // file in a directory, only the temporary files of runs still alive stand there.
  RemoveDeadTemporaries(std::string(HostDirectoryOf(host)), place);
  // The new content keeps the old file's permissions: created with them, and set again only
  // where the process's file mode mask takes some away.
  const mode_t mode = exists ? info.st_mode & 07777 : 0666;
  int error = 0;
  for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
    TemporaryFile temporary(host, mode, place);
    const int fd = temporary.Descriptor();
    if (exists && (mode & (CreationMask() | 07000)) != 0) (void)fchmod(fd, mode);
    error = WriteAll(fd, bytes);
    // The target takes its date in the same step as its content.
    if (times != nullptr && error == 0 && ::futimens(fd, times) != 0) error = errno;
    // A target the listing does not hold is not renamed over: one that another program created
    // since is stat'ed first, as any target that is there.
    if (error == 0) error = temporary.PutInPlace(exists ? Replace::kAny : Replace::kNothing);
    if (error == EEXIST && !exists) {
      if (Directories().Stat(host, Follow::kLinks, info) == 0) {
        if (S_ISDIR(info.st_mode)) Fail(kAccessError, place);
        if (IsReadOnly(host, info)) Fail(RefusalOf(host), place);
      }
      error = temporary.PutInPlace(Replace::kAny);
    }
    if (error == 0 || !temporary.WriteAgain()) break;
  }
  if (error != 0) Fail(CodeForErrno(error), place);
}

}  // namespace dos
