// Every call works through the open directory: a renamed or replaced path cannot redirect a write.
#include "serve/exchange_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "serve/exchange_names.h"
#include "serve/request.h"

namespace skorvel::serve {
namespace {

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

ExchangeDirectory::ExchangeDirectory(const std::string& hostDirectory)
    : fd_(open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) openError_ = errno;
}

ExchangeDirectory::~ExchangeDirectory() {
  if (fd_ >= 0) close(fd_);
}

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

void ExchangeDirectory::RemoveLeftovers() const {
  for (const std::string& name : Names())
    if (IsAnswerOrWorkFile(name)) unlinkat(fd_, name.c_str(), 0);
}

std::vector<std::string> ExchangeDirectory::WaitingNodes() const {
  std::vector<std::string> nodes;
  for (const std::string& name : Names())
    if (const std::optional<std::string> node = NodeOfRequest(name)) nodes.push_back(*node);
  return nodes;
}

std::optional<std::string> ExchangeDirectory::Take(const std::string& node) const {
  const std::string taken = TakenRequestName(node);
  if (renameat(fd_, RequestName(node).c_str(), fd_, taken.c_str()) != 0) return std::nullopt;
  std::string bytes;
  const int file = openat(fd_, taken.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat info;
  if (file < 0 || fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
    bytes.assign(1, '\0');
  } else {
    char buffer[kMaxRequestSize + 1];
    while (bytes.size() < sizeof buffer) {
      const ssize_t got = read(file, buffer, sizeof buffer - bytes.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
  }
  if (file >= 0) close(file);
  unlinkat(fd_, taken.c_str(), 0);
  return bytes;
}

bool ExchangeDirectory::Answer(const std::string& node, const std::string& number, char mark,
                               const std::string& report) const {
  const std::string work = AnswerWorkName(node);
  unlinkat(fd_, work.c_str(), 0);
  const int file = openat(fd_, work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (file < 0) return false;
  const bool written = WriteAll(file, number + mark + "\r\n" + report);
  const int saved = errno;
  if (close(file) != 0 || !written) {
    unlinkat(fd_, work.c_str(), 0);
    errno = written ? errno : saved;
    return false;
  }
  if (renameat(fd_, work.c_str(), fd_, AnswerName(node).c_str()) != 0) {
    const int renameError = errno;
    unlinkat(fd_, work.c_str(), 0);
    errno = renameError;
    return false;
  }
  return true;
}

}  // namespace skorvel::serve
