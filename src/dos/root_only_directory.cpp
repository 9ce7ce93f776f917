// A walk of the path one name at a time, each opened without following links, so that what was
// looked at is what is used: a directory swapped for a link meanwhile is met as a link.
#include "dos/root_only_directory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dos {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own walk allows

std::deque<std::string> Names(const std::string& path) {
  std::deque<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::string OwnerAndMode(const struct stat& look) {
  char text[64];
  std::snprintf(text, sizeof text, "owner %u, group %u, mode %04o", static_cast<unsigned>(look.st_uid),
                static_cast<unsigned>(look.st_gid), static_cast<unsigned>(look.st_mode & 07777));
  return text;
}

bool RootsSticky(const struct stat& look) { return look.st_uid == 0 && (look.st_mode & S_ISVTX) != 0; }

// The walk's open directories, the last one the current: ".." goes back one without asking the
// host, so that it never leaves the directories already looked at.
class Walk {
 public:
  ~Walk() { Clear(); }
  void Clear() {
    for (const int fd : fds_) ::close(fd);
    fds_.clear();
    shown_.clear();
    looks_.clear();
    sticky_.clear();
  }
  bool Empty() const { return fds_.empty(); }
  int Current() const { return fds_.back(); }
  const std::string& Shown() const { return shown_.back(); }
  // Root's, and sticky: the way may pass, but another account may have made a name in it.
  const struct stat* CurrentSticky() const { return sticky_.back() ? &looks_.back() : nullptr; }
  void Push(int fd, std::string shown, const struct stat& look, bool sticky) {
    fds_.push_back(fd);
    shown_.push_back(std::move(shown));
    looks_.push_back(look);
    sticky_.push_back(sticky);
  }
  void Up() {
    if (fds_.size() <= 1) return;
    ::close(fds_.back());
    fds_.pop_back();
    shown_.pop_back();
    looks_.pop_back();
    sticky_.pop_back();
  }
  int Take() {
    const int fd = fds_.back();
    fds_.pop_back();
    Clear();
    return fd;
  }

 private:
  std::vector<int> fds_;
  std::vector<std::string> shown_;
  std::vector<struct stat> looks_;
  std::vector<bool> sticky_;
};

std::string Below(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

}  // namespace

bool OnlyRootWrites(const struct stat& look) {
  return look.st_uid == 0 && (look.st_mode & S_IWOTH) == 0 && ((look.st_mode & S_IWGRP) == 0 || look.st_gid == 0);
}

RootOnlyDirectory OpenRootOnlyDirectory(const std::string& hostPath) {
  RootOnlyDirectory result;
  std::string path = hostPath;
  if (path.empty() || path.back() == '/') return {-1, {}, "\"" + hostPath + "\" names no file"};
  if (path.front() != '/') {
    char here[4096];
    if (::getcwd(here, sizeof here) == nullptr) return {-1, {}, std::strerror(errno), true};
    path = std::string(here) + "/" + path;
  }
  std::deque<std::string> names = Names(path);
  result.name = names.back();
  names.pop_back();
  if (result.name == "." || result.name == "..") return {-1, {}, "\"" + hostPath + "\" names no file"};

  Walk walk;
  int links = 0;
  const auto start = [&walk]() -> std::string {
    walk.Clear();
    const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return std::strerror(errno);
    struct stat look {};
    if (::fstat(root, &look) != 0 || !OnlyRootWrites(look)) {
      ::close(root);
      return "/ may be changed by another account than root";
    }
    walk.Push(root, "/", look, false);
    return {};
  };
  if (std::string error = start(); !error.empty()) return {-1, {}, error};
  while (!names.empty()) {
    const std::string name = names.front();
    names.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      walk.Up();
      continue;
    }
    const std::string shown = Below(walk.Shown(), name);
    const int fd = ::openat(walk.Current(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {-1, {}, std::strerror(errno), true};
    struct stat look {};
    if (::fstat(fd, &look) != 0) {
      const int error = errno;
      ::close(fd);
      return {-1, {}, std::strerror(error), true};
    }
    if (S_ISLNK(look.st_mode)) {
      // A link in a directory only root writes is root's; in a sticky one it may be anyone's.
      char target[4096];
      const ssize_t size = ::readlinkat(fd, "", target, sizeof target - 1);
      ::close(fd);
      if (look.st_uid != 0)
        return {-1, {}, "the link " + shown + " belongs to another account than root (" + OwnerAndMode(look) + ")"};
      if (size < 0 || ++links > kMaxLinks) return {-1, {}, std::strerror(size < 0 ? errno : ELOOP), true};
      const std::string to(target, static_cast<std::size_t>(size));
      std::deque<std::string> more = Names(to);
      names.insert(names.begin(), more.begin(), more.end());
      if (to.starts_with('/')) {
        if (std::string error = start(); !error.empty()) return {-1, {}, error};
      }
      continue;
    }
    if (!S_ISDIR(look.st_mode)) {
      ::close(fd);
      return {-1, {}, std::strerror(ENOTDIR), true};
    }
    const bool sticky = !OnlyRootWrites(look) && RootsSticky(look);
    if (!OnlyRootWrites(look) && !sticky) {
      ::close(fd);
      return {-1, {}, shown + " may be changed by another account than root (" + OwnerAndMode(look) + ")"};
    }
    walk.Push(fd, shown, look, sticky);
  }
  if (const struct stat* sticky = walk.CurrentSticky())
    return {-1, {}, walk.Shown() + " may be given names by another account than root (" + OwnerAndMode(*sticky) + ")"};
  result.fd = walk.Take();
  return result;
}

}  // namespace dos
