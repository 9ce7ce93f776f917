// Host paths taken apart and put together: '/' between the parts, "/" the root.
#pragma once

#include <string>
#include <string_view>

namespace dos {

/// Adds a part to a host path, with a "/" between them unless the path ends in one.
void AppendHostPart(std::string& path, std::string_view part);

/// The directory of a host path ("/" for a name in the root) and its last part.
std::string HostDirectoryOf(const std::string& path);
std::string HostNameOf(const std::string& path);

/// The host path of a name in a host directory.
std::string HostPathIn(const std::string& dir, std::string_view name);

}  // namespace dos
