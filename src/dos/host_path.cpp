// Host path parts: what name resolution builds and the directory layer takes apart.
#include "dos/host_path.h"

namespace dos {

void AppendHostPart(std::string& path, std::string_view part) {
  if (path.empty() || path.back() != '/') path += '/';
  path += part;
}

std::string HostDirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

std::string HostPathIn(const std::string& dir, std::string_view name) {
  std::string path = dir;
  AppendHostPart(path, name);
  return path;
}

std::string HostNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace dos
