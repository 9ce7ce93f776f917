// The page is the gallery's one write, often into a web directory that other accounts share.
#include "gallery/page_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/failure.h"
#include "dos/file_kind.h"
#include "dos/host_file.h"
#include "dos/host_path.h"

namespace skorvel::gallery {
namespace {

std::string AbsolutePath(const std::string& file) {
  if (file.starts_with('/')) return file;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return file;
  return dos::HostPathIn(cwd, file);
}

// What stands at the name, for the line that refuses it.
std::string KindAt(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return {};
  if (S_ISLNK(info.st_mode)) return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? "a link to a directory" : "";
  return std::string(dos::KindOfFile(info.st_mode));
}

// Another account may change this directory's names: it owns it, or a group or everyone may
// write it. A sticky directory (such as /tmp) above the page's own lets no one else rename or
// remove root's entries in it, so only the page's own directory must be shut to them.
bool OthersMayChange(const struct stat& info, bool pageDirectory) {
  if (info.st_uid != 0) return true;
  const bool shut = pageDirectory || (info.st_mode & S_ISVTX) == 0;
  if ((info.st_mode & S_IWOTH) != 0 && shut) return true;
  return (info.st_mode & S_IWGRP) != 0 && info.st_gid != 0 && shut;
}

// For a process that is still root: the first directory on the way to the page that another
// account could change, so that it could have chosen what stands at the page's name or at a
// directory on the way (a link among them); empty when there is none. The real path is looked
// at: where every directory of it is root's alone, no one else can change it between this look
// and the write.
std::string DirectoryOthersMayChange(const std::string& path) {
  const std::string directory(dos::HostDirectoryOf(path));
  char* real = realpath(directory.c_str(), nullptr);
  if (real == nullptr) return {};  // the write fails on it, and says so
  std::string walked = real;
  std::free(real);
  bool pageDirectory = true;
  for (std::string at = walked;; at = std::string(dos::HostDirectoryOf(at))) {
    struct stat info;
    if (lstat(at.c_str(), &info) != 0 || OthersMayChange(info, pageDirectory)) return at;
    if (at == "/") return {};
    pageDirectory = false;
  }
}

}  // namespace

std::string WritePageFile(const std::string& file, std::string_view page) {
  const std::string path = AbsolutePath(file);
  if (geteuid() == 0) {
    const std::string open = DirectoryOthersMayChange(path);
    if (!open.empty())
      return "skorvel-gallery: " + file + " not written: this run keeps root's rights (the BBS belongs to root), and " +
             "another account may change " + open + "; write the page where only root may, or give the BBS to " +
             "its own user (chown -R)";
  }
  try {
    dos::ReplaceHostFile(path, page, "WRITE " + path);
  } catch (const dos::Failure& failure) {
    const std::string kind = KindAt(path);
    return "skorvel-gallery: cannot write " + file + ": " +
           (kind.empty() ? std::string(dos::MessageOf(failure.code)) : kind + " stands at that name");
  }
  return {};
}

}  // namespace skorvel::gallery
