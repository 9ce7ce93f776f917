// Host path parts: what name resolution builds and the directory layer takes apart.
#include "dos/host_path.h"

namespace dos {

void AppendHostPart(std::string& path, std::string_view part) {
  if (path.empty() || path.back() != '/') path += '/';
  path += part;
}

std::string_view HostDirectoryOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos || slash == 0 ? std::string_view("/") : path.substr(0, slash);
}

std::string_view HostNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string HostPathIn(std::string_view dir, std::string_view name) {
  std::string path(dir);
  AppendHostPart(path, name);
  return path;
}

}  // namespace dos
