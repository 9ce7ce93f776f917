// Files on the host under DOS names, with DOS's read-only rule and error messages.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <time.h>

#include "dos/dos_name.h"

namespace dos {

class HostDirectories;

enum class OpenMode {
  kRead,      // the file must exist
  kAppend,    // created empty when missing; an existing file is left as it is
  kWrite,     // created, or emptied when it exists
};

/// What a file that is no plain file (a FIFO, a device, a socket) is to an open for reading: it
/// is never read nor waited on, and either refused ("Path/File access error") or taken for a
/// file that is not there. A directory is refused either way.
enum class NotPlain { kRefused, kMissing };

/// One open host file. Closed by its owner; every failure ends the run.
class HostFile {
 public:
  HostFile() = default;
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  ~HostFile();

  /// Opens a file. One to read must be a plain file ("Path/File access error" for any other).
  /// One to write is never written through a link: where the name is a link (a symbolic
  /// link, or a file with more than one name), kWrite removes the link and makes the file anew
  /// in its place, and kAppend refuses it ("Path/File access error"); a directory, FIFO or
  /// device at the name is refused alike.
  static HostFile Open(RunDrives& drives, std::string_view dosName, OpenMode mode);
  /// Open(dosName, kRead), but a file that is not there (also one that goes while it
  /// is opened) gives none instead of a failure; nothing is created. `resolved`, where given,
  /// takes the name as it was resolved, for the caller's next operation on it.
  static std::optional<HostFile> OpenIfPresent(RunDrives& drives, std::string_view dosName,
                                               NotPlain notPlain = NotPlain::kRefused, ResolvedName* resolved = nullptr);
  /// The check before a file that may be missing is read, which makes nothing: none when the
  /// file is not there (a link that names nothing among them); else the file open for reading.
  /// The check fails as the append open would, at "OPEN FOR APPEND name", but creates nothing:
  /// for a missing file where it could not be made (its directory missing or read-only), and
  /// for a directory or a file that is no plain file at the name ("Path/File access error").
  /// A name that cannot be resolved fails at "EXISTS name", the look before any open.
  static std::optional<HostFile> OpenChecked(RunDrives& drives, std::string_view dosName);
  /// Open(kRead) of a name resolved already; failures name `place`.
  static HostFile OpenResolved(RunDrives& drives, const ResolvedName& name, std::string_view place);
  /// Open(dosName, kRead) and OpenIfPresent(dosName) of `dosName` resolved already as `name`, for
  /// a caller that takes several looks at one name: it resolves it once for all of them.
  static HostFile OpenForReading(RunDrives& drives, ResolvedName name, std::string_view dosName);
  /// Open(dosName, kRead); `resolved`, where given, takes the name as it was resolved for the
  /// open, for the caller's next operation on the file (a scratch file's deletion).
  static HostFile OpenForReading(RunDrives& drives, std::string_view dosName, ResolvedName* resolved = nullptr);
  static std::optional<HostFile> OpenIfPresent(RunDrives& drives, ResolvedName name, std::string_view dosName,
                                               NotPlain notPlain = NotPlain::kRefused);

  /// fstat of the open file; false when it cannot be had.
  bool Stat(struct stat& info) const;

  /// Every byte of a file opened for reading, as dos::ReadAll reads them.
  std::string ReadAll(std::uint64_t knownSize = 0);
  /// Up to `count` bytes from `offset` on: fewer, or none, where the file ends first. A read
  /// that gives less than it was asked for is taken for the end, as a local file gives less
  /// only there; a file that may be read short (a copy's source) is read with ReadAll.
  std::string ReadAt(std::uint64_t offset, std::size_t count);
  void Write(std::string_view bytes);
  void Close();

 private:
  // The opens for reading behind Open and OpenIfPresent, of a name resolved; failures name `place`.
  static HostFile OpenReading(HostDirectories& directories, ResolvedName name, const std::string& place,
                              ResolvedName* resolved = nullptr);
  static std::optional<HostFile> OpenReadingIfPresent(HostDirectories& directories, ResolvedName name,
                                                      const std::string& place, NotPlain notPlain);

  int fd_ = -1;
  std::string place_;
};

/// A file open for reading beside its name as it was resolved for the open: what a look at a
/// file hands to the operation that reads it next (a probe to its copy), which then neither
/// resolves nor opens the name again.
struct OpenedFile {
  ResolvedName name;
  HostFile file;
};

/// Fails exactly as Open(dosName, kAppend) would, but creates and opens nothing;
/// true when the file exists.
bool CheckAppendable(RunDrives& drives, std::string_view dosName);
/// CheckAppendable of `dosName` resolved already as `name`.
bool CheckAppendable(RunDrives& drives, const ResolvedName& name, std::string_view dosName);

/// True when a plain file (not a directory, FIFO or device) of that name exists.
bool FileExists(RunDrives& drives, std::string_view dosName);

/// True when the name is that of a directory, or of a link to one.
bool IsDirectoryName(RunDrives& drives, std::string_view dosName);

struct FileDetails {
  std::uint64_t size = 0;
  timespec modified{};
};

/// The size and date of a plain file; none when there is no such file.
std::optional<FileDetails> StatFile(RunDrives& drives, std::string_view dosName);
std::optional<FileDetails> StatFile(RunDrives& drives, const ResolvedName& name);

/// The bytes that a file of that name may still take on its disk.
std::uint64_t FreeSpaceFor(RunDrives& drives, std::string_view dosName);
std::uint64_t FreeSpaceFor(RunDrives& drives, const ResolvedName& name);

/// Deletes a file: it must exist and may not be read-only.
void DeleteFile(RunDrives& drives, std::string_view dosName);
/// DeleteFile of `dosName` resolved already as `name`.
void DeleteFile(RunDrives& drives, const ResolvedName& name, std::string_view dosName);

/// The looks DeleteFile takes before it deletes, failing as it would (at "KILL name": a file
/// not there, a directory, a read-only file or directory); deletes nothing.
void CheckDeletable(RunDrives& drives, std::string_view dosName);

/// DeleteFile, but a file that is not there (also one that another process deletes
/// first) is no failure; false then.
bool DeleteFileIfPresent(RunDrives& drives, std::string_view dosName);

/// Replaces the whole content of a file at once: a new file beside it, then a
/// rename, so that a reader sees the old content or the new, never a part, and a
/// failure leaves the old file as it was. A read-only target is refused, and so is a directory
/// or a link to one. The new file keeps the old one's read and write bits (never its
/// set-user-ID, set-group-ID, sticky or execute bits) and its owner and group where the process
/// may give them; a link at the name is replaced as a name: what it names is neither written
/// nor asked for bits or owner, and the new file gets those of a new file. With `times`
/// (access and modification, as futimens takes them) the new content carries those. Runs that
/// replace one target take turns (the node's lock): a temporary file left for this target is
/// no live run's.
void ReplaceFile(RunDrives& drives, std::string_view dosName, std::string_view bytes, const timespec* times = nullptr);

/// The refusals ReplaceFile meets before it writes anything, failing as it would (at "OPEN FOR
/// OUTPUT name": a directory or a read-only file there, a directory where no file can be made);
/// writes nothing.
void CheckReplaceable(RunDrives& drives, std::string_view dosName);

/// ReplaceFile of a name resolved already, with the lstat of it (Follow::kNoLinks) that was
/// taken just before (null for a name that is not there); failures name `place`.
void ReplaceResolvedFile(RunDrives& drives, const ResolvedName& name, const struct stat* targetStat,
                         std::string_view bytes, const timespec* times, std::string_view place);

/// ReplaceFile of a host path that no DOS name need reach (a program's own output beside the
/// drives, such as the gallery's page), with the same guarantees: a link at the name is replaced
/// as a name, never written through. What is no plain file nor link there (a directory, FIFO,
/// device or socket) is refused ("Path/File access error") and never opened; failures name `place`.
void ReplaceHostFile(RunDrives& drives, const std::string& hostPath, std::string_view bytes, std::string_view place);

/// The DOS read-only mark on a host file: the process may not write it, or it
/// has no write permission bit at all (so that root honours the mark too).
bool IsReadOnly(RunDrives& drives, const std::string& hostPath);

}  // namespace dos
