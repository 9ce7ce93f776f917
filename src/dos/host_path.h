// Host paths taken apart and put together: '/' between the parts, "/" the root.
#pragma once

#include <string>
#include <string_view>

namespace dos {

/// Adds a part to a host path, with a "/" between them unless the path ends in one.
void AppendHostPart(std::string& path, std::string_view part);

/// The place of the last "/" in a host path; npos where it has none. Found with memrchr, which
/// takes the bytes several at a time: every call on a name asks for its directory.
/// Performance-critical: bench/file-work.sh.
std::size_t LastSlash(std::string_view path);

/// The directory of a host path ("/" for a name in the root) and its last part, as parts of
/// `path`.
std::string_view HostDirectoryOf(std::string_view path);
std::string_view HostNameOf(std::string_view path);

/// The host path of a name in a host directory.
std::string HostPathIn(std::string_view dir, std::string_view name);

}  // namespace dos
