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

enum class OpenMode {
  kRead,      // the file must exist
  kAppend,    // created empty when missing; an existing file is left as it is
  kWrite,     // created, or emptied when it exists
};

/// One open host file. Closed by its owner; every failure ends the run.
class HostFile {
 public:
  HostFile() = default;
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  ~HostFile();

  static HostFile Open(std::string_view dosName, OpenMode mode);
  /// Open(dosName, kRead), but a file that is not there (also one that goes while it
  /// is opened) gives none instead of a failure; nothing is created.
  static std::optional<HostFile> OpenIfPresent(std::string_view dosName);
  /// Open(kRead) of a name resolved already; failures name `place`.
  static HostFile OpenResolved(const ResolvedName& name, std::string_view place);

  /// fstat of the open file; false when it cannot be had.
  bool Stat(struct stat& info) const;

  /// Every byte of a file opened for reading. A read that gives less than it was asked for is
  /// taken for the end once `knownSize` bytes (the size a stat of the file gave) have come,
  /// which spares the read that would give none; short of that size, reading goes on.
  std::string ReadAll(std::uint64_t knownSize = 0);
  /// Up to `count` bytes from `offset` on: fewer, or none, where the file ends first. A read
  /// that gives less than it was asked for is taken for the end, as a local file gives less
  /// only there; a file that may be read short (a copy's source) is read with ReadAll.
  std::string ReadAt(std::uint64_t offset, std::size_t count);
  void Write(std::string_view bytes);
  void Close();

 private:
  int fd_ = -1;
  std::string place_;
};

/// Fails exactly as Open(dosName, kAppend) would, but creates and opens nothing;
/// true when the file exists.
bool CheckAppendable(std::string_view dosName);

/// True when a file (not a directory) of that name exists.
bool FileExists(std::string_view dosName);

struct FileDetails {
  std::uint64_t size = 0;
  timespec modified{};
};

/// The size and date of a file (not a directory); none when there is no such file.
std::optional<FileDetails> StatFile(std::string_view dosName);

/// The bytes that a file of that name may still take on its disk.
std::uint64_t FreeSpaceFor(std::string_view dosName);

/// Deletes a file: it must exist and may not be read-only.
void DeleteFile(std::string_view dosName);

/// DeleteFile, but a file that is not there (also one that another process deletes
/// first) is no failure; false then.
bool DeleteFileIfPresent(std::string_view dosName);

/// Replaces the whole content of a file at once: a new file beside it, then a
/// rename, so that a reader sees the old content or the new, never a part, and a
/// failure leaves the old file as it was. A read-only target is refused. With `times`
/// (access and modification, as futimens takes them) the new content carries those.
void ReplaceFile(std::string_view dosName, std::string_view bytes, const timespec* times = nullptr);

/// ReplaceFile of a name resolved already, with the stat of it that was taken just before
/// (null for a name that is not there); failures name `place`.
void ReplaceResolvedFile(const ResolvedName& name, const struct stat* targetStat, std::string_view bytes,
                         const timespec* times, std::string_view place);

/// The DOS read-only mark on a host file: the process may not write it, or it
/// has no write permission bit at all (so that root honours the mark too).
bool IsReadOnly(const std::string& hostPath);

}  // namespace dos
