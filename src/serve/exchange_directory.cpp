// Every call works through the open directory: a renamed or replaced path cannot redirect a write.
#include "serve/exchange_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dos/file_kind.h"
#include "dos/write_all.h"
#include "serve/exchange_names.h"
#include "serve/request.h"

namespace skorvel::serve {
namespace {

// The errors of a rename whose target is a directory, or a file where the source is one.
bool IsInTheWay(int error) { return error == EISDIR || error == ENOTDIR || error == ENOTEMPTY || error == EEXIST; }

// What stands at a name, for a line that says it.
std::string KindOf(mode_t mode) {
  const std::string_view kind = dos::KindOfFile(mode);
  return kind.empty() ? "no plain file" : std::string(kind);
}

}  // namespace

// O_DIRECTORY makes the open fail on anything but a directory. The methods pass this descriptor to
// the *at calls, so the path itself is looked up just once. errno is saved at once because a later
// call may overwrite it.
ExchangeDirectory::ExchangeDirectory(const std::string& hostDirectory)
    : fd_(open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) openError_ = errno;
}

ExchangeDirectory::~ExchangeDirectory() {
  if (fd_ >= 0) close(fd_);
}

// Changing a directory's entries needs both write and search permission; AT_EACCESS asks for the
// effective user, by whom file operations are judged.
int ExchangeDirectory::WriteError() const {
  return faccessat(fd_, ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// A failed listing returns an empty vector, the same as finding no names. The list is complete
// before it is returned, so RemoveLeftovers may delete and rename entries while it walks the
// names.
std::vector<std::string> ExchangeDirectory::Names() const {
  std::vector<std::string> names;
  const int listed = dup(fd_);  // closedir closes what it lists; the directory stays open here
  DIR* dir = listed < 0 ? nullptr : fdopendir(listed);
  if (dir == nullptr) {
    if (listed >= 0) close(listed);
    return names;
  }
  rewinddir(dir);  // the duplicate shares its place in the directory with every earlier listing
  while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

ExchangeDirectory::Leftovers ExchangeDirectory::RemoveLeftovers() const {
  Leftovers leftovers;
  for (const std::string& name : Names()) {
    if (!IsAnswerOrWorkFile(name)) continue;
    struct stat info;
    // Links are not followed, so a link fails S_ISREG even when it points at a plain file.
    if (fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode)) {
      leftovers.lines.push_back(name + " was " + KindOf(info.st_mode) + ", not a file of the exchange: " + Clear(name));
      continue;
    }
    if (const std::optional<std::string> node = NodeOfAnswer(name)) {
      // Nine bytes, eight digits and the mark, as in "12345678-". The size test comes first, so
      // back() is not called on an empty string; a shorter answer goes on to be deleted.
      const std::string head = ReadHead(name, kNumberSize + 1);
      if (head.size() == kNumberSize + 1 && head.back() == kTakenMark) {
        leftovers.unanswered.push_back({*node, head.substr(0, kNumberSize)});
        continue;
      }
    }
    unlinkat(fd_, name.c_str(), 0);
  }
  return leftovers;
}

bool ExchangeDirectory::IsFull() const {
  struct statvfs info;
  // Some file systems report zero f_files because they have no fixed number of inodes; a zero
  // f_favail there does not mean full. A failed call counts as not full.
  return fstatvfs(fd_, &info) == 0 && (info.f_bavail == 0 || (info.f_files > 0 && info.f_favail == 0));
}

std::string ExchangeDirectory::ReadHead(const std::string& name, std::size_t size) const {
  std::string bytes;
  // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; O_NOFOLLOW makes it fail on
  // a link.
  const int file = openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return bytes;
  bytes.resize(size);
  const ssize_t got = read(file, bytes.data(), size);
  close(file);
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return bytes;
}

std::string ExchangeDirectory::Clear(const std::string& name) const {
  struct stat info;
  if (fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return "gone already";
  if (!S_ISDIR(info.st_mode))
    return unlinkat(fd_, name.c_str(), 0) == 0 ? "removed" : std::string("left there: ") + std::strerror(errno);
  if (unlinkat(fd_, name.c_str(), AT_REMOVEDIR) == 0) return "removed";
  if (errno != ENOTEMPTY && errno != EEXIST) return std::string("left there: ") + std::strerror(errno);
  // With inode 4711, SKORVEL2.REP becomes .SKORVEL2.REP.aside-4711, while .SKORVEL2.REQ.taken
  // keeps its one dot. Neither result ends in .taken or .new, so IsAnswerOrWorkFile passes over
  // it.
  const std::string aside = (name.starts_with('.') ? "" : ".") + name + ".aside-" + std::to_string(info.st_ino);
  if (renameat(fd_, name.c_str(), fd_, aside.c_str()) != 0) return std::string("left there: ") + std::strerror(errno);
  return "set aside as " + aside;
}

bool ExchangeDirectory::IsPlainFile(const std::string& name) const {
  struct stat info;
  return fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

bool ExchangeDirectory::IsWaiting(const std::string& node) const {
  struct stat info;
  return fstatat(fd_, RequestName(node).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

std::vector<std::string> ExchangeDirectory::WaitingNodes() const {
  std::vector<std::string> nodes;
  for (const std::string& name : Names())
    if (const std::optional<std::string> node = NodeOfRequest(name)) nodes.push_back(*node);
  return nodes;
}

std::optional<ExchangeDirectory::Taken> ExchangeDirectory::Take(const std::string& node, bool takeEmpty) const {
  const std::string request = RequestName(node);
  const std::string taken = TakenRequestName(node);
  Taken read;
  struct stat info;
  // This look comes before the rename because an empty file has to keep its name for its writer. A
  // link or directory is not held back here and goes on to be taken and cleared.
  if (!takeEmpty && fstatat(fd_, request.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
      info.st_size == 0) {
    read.empty = true;
    return read;
  }
  // A directory at the taken name would keep every later request of the node from being taken.
  if (!RenameOver(request, taken)) {
    if (errno == ENOENT) return std::nullopt;
    read.refusal = request + " cannot be taken: " + std::strerror(errno);
    read.stuck = true;
    return read;
  }
  // Checked after the rename, so the verdict is about what was really taken and not about what
  // stood at the request name earlier.
  if (fstatat(fd_, taken.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode)) {
    read.refusal = request + " was " + KindOf(info.st_mode) + ", not a request file: " + Clear(taken);
    return read;
  }
  const int file = openat(fd_, taken.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0 || fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
    read.refusal = request + " could not be read as a request file: " + Clear(taken);
    if (file >= 0) close(file);
    return read;
  }
  // 513 bytes, one over the limit: a file of 600 bytes yields 513, which ParseRequest refuses as
  // too long instead of taking a cut request for a whole one.
  char buffer[kMaxRequestSize + 1];
  while (read.bytes.size() < sizeof buffer) {
    // The leading :: is needed because the local `read` hides the system call. Each round asks
    // just for the room left, so the total stays within the buffer's size.
    const ssize_t got = ::read(file, buffer, sizeof buffer - read.bytes.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    read.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(file);
  // Deleted after reading: a service that ends before this line leaves the .taken file for
  // RemoveLeftovers.
  unlinkat(fd_, taken.c_str(), 0);
  return read;
}

bool ExchangeDirectory::Answer(const std::string& node, const std::string& number, char mark,
                               const std::string& report) const {
  // The mark lands right after the number's eight digits, at index 8, where RemoveLeftovers looks
  // for it.
  return Replace(AnswerName(node), AnswerWorkName(node), number + mark + "\r\n" + report);
}

bool ExchangeDirectory::MarkWatched(const std::string& text) const {
  return Replace(kServiceFileName, ServiceFileWorkName(), text);
}

bool ExchangeDirectory::RenameOver(const std::string& from, const std::string& to) const {
  if (renameat(fd_, from.c_str(), fd_, to.c_str()) == 0) return true;
  // rename cannot replace a directory with a file, nor a full one at all.
  if (!IsInTheWay(errno)) return false;
  // What Clear says is dropped here; the second rename decides the result and sets errno if it
  // fails.
  Clear(to);
  return renameat(fd_, from.c_str(), fd_, to.c_str()) == 0;
}

bool ExchangeDirectory::Replace(const std::string& name, const std::string& work, const std::string& bytes) const {
  // A work file left from an earlier attempt would make the O_EXCL open below fail with EEXIST.
  unlinkat(fd_, work.c_str(), 0);
  const int file = openat(fd_, work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (file < 0) return false;
  const int writeError = dos::WriteAll(file, bytes);
  const bool written = writeError == 0;
  // close stands first so that it runs even after a failed write; it can also report a write error
  // of its own.
  if (close(file) != 0 || !written) {
    unlinkat(fd_, work.c_str(), 0);
    errno = written ? errno : writeError;
    return false;
  }
  // A directory at the name is none of the service's files: cleared, so the node is answered.
  if (!RenameOver(work, name)) {
    // Kept aside because the unlinkat that follows can change errno, which the caller reads.
    const int renameError = errno;
    unlinkat(fd_, work.c_str(), 0);
    errno = renameError;
    return false;
  }
  return true;
}

}  // namespace skorvel::serve
