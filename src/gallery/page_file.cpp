// The page is the gallery's one write, often into a web directory that other accounts share.
#include "gallery/page_file.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/failure.h"
#include "dos/file_kind.h"
#include "dos/host_file.h"
#include "dos/host_path.h"
#include "dos/root_only_directory.h"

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

}  // namespace

std::string WritePageFile(dos::RunDrives& drives, const std::string& file, std::string_view page) {
  const std::string path = AbsolutePath(file);
  // A process that is still root writes only where no other account could have chosen what
  // stands at the page's name or on the way to it (the log's rule); a way that is not there
  // fails at the write, which says so.
  if (geteuid() == 0) {
    const dos::RootOnlyDirectory way = dos::OpenRootOnlyDirectory(path);
    if (way.fd >= 0) ::close(way.fd);
    if (way.fd < 0 && !way.hostError)
      return "skorvel-gallery: " + file + " not written: this run keeps root's rights (the BBS belongs to root), and " +
             way.refusal + "; write the page where only root may, or give the BBS to its own user (chown -R)";
  }
  try {
    dos::ReplaceHostFile(drives, path, page, "WRITE " + path);
  } catch (const dos::Failure& failure) {
    const std::string kind = KindAt(path);
    return "skorvel-gallery: cannot write " + file + ": " +
           (kind.empty() ? std::string(dos::MessageOf(failure.code)) : kind + " stands at that name");
  }
  return {};
}

}  // namespace skorvel::gallery
