// Host file operations behind the DOS primitives, mapping host errors onto DOS messages.
#include "dos/host_file.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "dos/directory_cache.h"
#include "dos/dos_name.h"
#include "dos/failure.h"
#include "dos/temporary_file.h"

namespace dos {
namespace {

bool IsDirectory(const std::string& host) {
  struct stat info;
  return stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "File not found" when the directory exists and only the file is missing.
[[noreturn]] void FailMissing(const std::string& host, std::string_view place) {
  Fail(IsDirectory(HostDirectoryOf(host)) ? kFileNotFound : kPathNotFound, place);
}

[[noreturn]] void FailErrno(int error, const std::string& host, std::string_view place) {
  if (error == ENOENT) FailMissing(host, place);
  Fail(MessageForErrno(error), place);
}

// A file missing from a directory that is there: what the "if present" operations pass over.
bool OnlyFileMissing(int error, const std::string& host) { return error == ENOENT && IsDirectory(HostDirectoryOf(host)); }

// Asked once: it does not change while a run lasts.
uid_t EffectiveUser() {
  static const uid_t user = geteuid();
  return user;
}

// The read-only rule of IsReadOnly on a file already looked at. Where the look settles that
// the process may write it (root, or the owner with the owner's write bit) the host is not
// asked again: what it could still refuse (a write-protected disk, an immutable file) it
// refuses at the write itself.
bool IsReadOnly(const std::string& hostPath, const struct stat& info) {
  if ((info.st_mode & 0222) == 0) return true;
  const uid_t user = EffectiveUser();
  if (user == 0 || (info.st_uid == user && (info.st_mode & S_IWUSR) != 0)) return false;
  return access(hostPath.c_str(), W_OK) != 0;
}

// Writing refused on a read-only file or directory: "Permission denied" where the whole
// file system is mounted read-only (DOS's write-protected disk), else "Path/File access error".
std::string_view RefusalOf(const std::string& hostPath) {
  struct statvfs fileSystem;
  const bool writeProtected = statvfs(hostPath.c_str(), &fileSystem) == 0 && (fileSystem.f_flag & ST_RDONLY) != 0;
  return writeProtected ? kPermissionDenied : kAccessError;
}

// The look at a directory that its kept listing took, or a fresh one where it has none (one
// that may be searched but not read); false when it is no directory.
bool LookAtDirectory(const std::string& dir, std::string_view place, struct stat& info) {
  if (const struct stat* listed = ListedDirectoryLook(dir, place)) {
    info = *listed;
    return true;
  }
  return stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A new file may be made only in a directory that exists and is not read-only.
void CheckCreatable(const std::string& host, std::string_view place) {
  const std::string parent = HostDirectoryOf(host);
  struct stat info;
  if (!LookAtDirectory(parent, place, info)) Fail(kPathNotFound, place);
  if (IsReadOnly(parent, info)) Fail(RefusalOf(parent), place);
}

// open(2) of a host path through its directory's kept listing where there is one; new files
// get 0666 less the file mode mask.
int OpenThroughKeptDirectory(const std::string& host, int flags) {
  const AtPath at = InKeptDirectory(host);
  return ::openat(at.dir, at.name, flags | O_CLOEXEC, 0666);
}

// stat of a resolved name; false, with errno set, when there is nothing to look at. A name the
// kept listings do not hold is not looked for again.
bool LookAt(const ResolvedName& name, struct stat& info) {
  if (!name.found) {
    errno = ENOENT;
    return false;
  }
  return LookThroughKeptDirectory(name.host, info, true) == 0;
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

// Everything an open in `mode` refuses before the host open itself; with `missingIsNone`
// a file to read that is missing from a directory that is there passes, as not existing;
// with `lookAgain` the file is looked at also where the kept listing does not hold it.
// A file to read is not looked at first: the open and the read refuse what they must (a
// directory: "Path/File access error" at the read).
Opening CheckOpening(std::string_view dosName, OpenMode mode, const std::string& place, bool missingIsNone = false,
                     bool lookAgain = false) {
  Opening opening{Resolve(dosName, place)};
  const std::string& host = opening.resolved.host;
  if (lookAgain) opening.resolved.found = true;
  if (mode == OpenMode::kRead) {
    opening.exists = opening.resolved.found;
    if (!opening.exists && !(missingIsNone && IsDirectory(HostDirectoryOf(host)))) FailMissing(host, place);
    return opening;
  }
  struct stat info;
  const bool exists = opening.exists = LookAt(opening.resolved, info);
  // A name the host cannot even look at (a directory on the way without search permission,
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
  if (stat(hostPath.c_str(), &info) != 0) return false;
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
  std::optional<DirectoryChange> change;
  if (!opening.exists) change.emplace(host);
  // A file the listing does not hold is made anew; one that another program made since the
  // listing was read is refused or opened as any file that is there.
  const int fresh = opening.exists || mode == OpenMode::kRead ? 0 : O_EXCL;
  file.fd_ = OpenThroughKeptDirectory(host, flags | fresh);
  if (file.fd_ < 0 && errno == EEXIST && fresh != 0) {
    CheckOpening(dosName, mode, place, false, true);
    change.reset();
    file.fd_ = OpenThroughKeptDirectory(host, flags);
  }
  if (file.fd_ < 0) FailErrno(errno, host, place);
  if (change) change->MadeAnew();
  return file;
}

std::optional<HostFile> HostFile::OpenIfPresent(std::string_view dosName) {
  const std::string place = Place(kOpenOperations[static_cast<int>(OpenMode::kRead)], dosName);
  const Opening opening = CheckOpening(dosName, OpenMode::kRead, place, true);
  if (!opening.exists) return std::nullopt;
  HostFile file;
  file.place_ = place;
  file.fd_ = OpenThroughKeptDirectory(opening.resolved.host, O_RDONLY);
  if (file.fd_ < 0) {
    // Another process may have deleted it since the look (a node that runs beside this one).
    const int error = errno;
    if (OnlyFileMissing(error, opening.resolved.host)) return std::nullopt;
    FailErrno(error, opening.resolved.host, place);
  }
  return file;
}

HostFile HostFile::OpenResolved(const ResolvedName& name, std::string_view place) {
  HostFile file;
  file.place_ = place;
  file.fd_ = OpenThroughKeptDirectory(name.host, O_RDONLY);
  if (file.fd_ < 0) FailErrno(errno, name.host, place);
  return file;
}

bool HostFile::LookAt(struct stat& info) const { return fd_ >= 0 && fstat(fd_, &info) == 0; }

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
    if (got < 0) Fail(MessageForErrno(errno), place_);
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
  std::string data(count, '\0');
  std::size_t got = 0;
  while (got < count) {
    const ssize_t read = ::pread(fd_, data.data() + got, count - got, static_cast<off_t>(offset + got));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) Fail(MessageForErrno(errno), place_);
    if (read == 0) break;
    got += static_cast<std::size_t>(read);
  }
  data.resize(got);
  return data;
}

void HostFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) Fail(MessageForErrno(errno), place_);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

void HostFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  // A full disk may only show itself when the data reach it.
  if (::close(fd) != 0 && errno != EINTR) Fail(MessageForErrno(errno), place_);
}

bool FileExists(std::string_view dosName) { return LookAtFile(dosName).has_value(); }

std::optional<FileDetails> LookAtFile(std::string_view dosName) {
  struct stat info;
  if (!LookAt(Resolve(dosName, Place("EXISTS", dosName)), info) || S_ISDIR(info.st_mode)) return std::nullopt;
  return FileDetails{static_cast<std::uint64_t>(info.st_size), info.st_mtim};
}

std::uint64_t FreeSpaceFor(std::string_view dosName) {
  const std::string host = HostPath(dosName, Place("FREE SPACE", dosName));
  struct statvfs fileSystem;
  if (statvfs(host.c_str(), &fileSystem) != 0 && statvfs(HostDirectoryOf(host).c_str(), &fileSystem) != 0) return 0;
  // No file can be made without an inode either (where the file system counts them).
  if (fileSystem.f_files != 0 && fileSystem.f_favail == 0) return 0;
  return static_cast<std::uint64_t>(fileSystem.f_bavail) * fileSystem.f_frsize;
}

namespace {

// The deletion behind DeleteFile and DeleteFileIfPresent; false for a file that is not there,
// when `missingIsNone`.
bool Delete(std::string_view dosName, bool missingIsNone) {
  const std::string place = Place("KILL", dosName);
  const ResolvedName resolved = Resolve(dosName, place);
  const std::string& host = resolved.host;
  // A file this process made anew is a plain file without the read-only mark, as DOS made it:
  // no look at it is needed (the scratch file of every listing).
  if (!resolved.found || !IsFileMadeHere(host)) {
    struct stat info;
    if (!resolved.found || LookThroughKeptDirectory(host, info, false) != 0) {
      const int error = resolved.found ? errno : ENOENT;
      if (missingIsNone && OnlyFileMissing(error, host)) return false;
      FailErrno(error, host, place);
    }
    const bool readOnly = S_ISLNK(info.st_mode) ? dos::IsReadOnly(host) : IsReadOnly(host, info);
    if (S_ISDIR(info.st_mode)) Fail(kAccessError, place);
    if (readOnly) Fail(RefusalOf(host), place);
  }
  struct stat directory;
  const std::string parent = HostDirectoryOf(host);
  if (LookAtDirectory(parent, place, directory) && IsReadOnly(parent, directory)) Fail(RefusalOf(parent), place);
  DirectoryChange change(host);
  const AtPath at = InKeptDirectory(host);
  if (::unlinkat(at.dir, at.name, 0) != 0) {
    // Another process may have deleted it since the look: then it is gone all the same.
    const int error = errno;
    if (missingIsNone && OnlyFileMissing(error, host)) {
      change.Removed();
      return false;
    }
    FailErrno(error, host, place);
  }
  change.Removed();
  return true;
}

}  // namespace

void DeleteFile(std::string_view dosName) { Delete(dosName, false); }

bool DeleteFileIfPresent(std::string_view dosName) { return Delete(dosName, true); }

void ReplaceFile(std::string_view dosName, std::string_view bytes, const timespec* times) {
  const std::string place = Place("OPEN FOR OUTPUT", dosName);
  const ResolvedName resolved = Resolve(dosName, place);
  struct stat info;
  const bool exists = LookAt(resolved, info);
  ReplaceResolvedFile(resolved, exists ? &info : nullptr, bytes, times, place);
}

void ReplaceResolvedFile(const ResolvedName& resolved, const struct stat* look, std::string_view bytes,
                         const timespec* times, std::string_view place) {
  const std::string& host = resolved.host;
  struct stat info {};
  if (look != nullptr) info = *look;
  const bool exists = look != nullptr;
  if (exists && S_ISDIR(info.st_mode)) Fail(kAccessError, place);
  if (exists && IsReadOnly(host, info)) Fail(RefusalOf(host), place);
  CheckCreatable(host, place);

  // What runs killed half way left beside their targets goes first: once a run has replaced a
  // file in a directory, only the temporary files of runs still alive stand there.
  RemoveDeadTemporaries(HostDirectoryOf(host), place);
  DirectoryChange change(host);  // the new file comes and goes: only the target is left
  // The new content keeps the old file's permissions: created with them, and set again only
  // where the process's file mode mask takes some away.
  const mode_t mode = exists ? info.st_mode & 07777 : 0666;
  int error = 0;
  for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
    error = 0;
    std::string_view rest = bytes;
    TemporaryFile temporary(host, mode, place);
    const int fd = temporary.Descriptor();
    if (exists && (mode & (CreationMask() | 07000)) != 0) (void)fchmod(fd, mode);
    while (!rest.empty() && error == 0) {
      const ssize_t put = ::write(fd, rest.data(), rest.size());
      if (put < 0 && errno != EINTR) error = errno;
      if (put > 0) rest.remove_prefix(static_cast<std::size_t>(put));
    }
    // The target takes its date in the same step as its content.
    if (times != nullptr && error == 0 && ::futimens(fd, times) != 0) error = errno;
    // A target the listing does not hold is not renamed over: one that another program made
    // since is looked at first, as any target that is there.
    if (error == 0) error = temporary.PutInPlace(exists);
    if (error == EEXIST && !exists) {
      if (stat(host.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) Fail(kAccessError, place);
        if (IsReadOnly(host, info)) Fail(RefusalOf(host), place);
      }
      error = temporary.PutInPlace(true);
    }
    if (error == 0 || !temporary.WriteAgain()) break;
  }
  if (error != 0) Fail(MessageForErrno(error), place);
  change.Added();
}

}  // namespace dos
