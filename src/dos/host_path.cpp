// Host path parts: what name resolution builds and the directory layer takes apart.
#include "dos/host_path.h"

#include <cstring>

namespace dos {

std::size_t LastSlash(std::string_view path) {
  // An empty view may carry a null data pointer, so it never reaches memrchr.
  if (path.empty()) return std::string_view::npos;
  const void* slash = ::memrchr(path.data(), '/', path.size());
  return slash == nullptr ? std::string_view::npos : static_cast<std::size_t>(static_cast<const char*>(slash) - path.data());
}

void AppendHostPart(std::string& path, std::string_view part) {
  // An empty path gets the slash too: "" and "A" make "/A", a name in the root.
  if (path.empty() || path.back() != '/') path += '/';
  path += part;
}

std::string_view HostDirectoryOf(std::string_view path) {
  const std::size_t slash = LastSlash(path);
  // A slash at 0 would cut "/A" to an empty directory, so the root is given instead, as it is for
  // a path without a slash.
  return slash == std::string_view::npos || slash == 0 ? std::string_view("/") : path.substr(0, slash);
}

std::string_view HostNameOf(std::string_view path) {
  const std::size_t slash = LastSlash(path);
  // After a final slash, substr starts at the path's size, which is allowed and gives an empty
  // name.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string HostPathIn(std::string_view dir, std::string_view name) {
  std::string path(dir);
  AppendHostPart(path, name);
  return path;
}

}  // namespace dos
