// SKORVEL_DRIVES: "C=/home/bbs/drive_c;D=/srv/files", letters in any case.
#include "dos/drives.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

#include "dos/host_directories.h"
#include "dos/terminal.h"

namespace dos {
namespace {

// The real, absolute form of a host directory, or empty when it is none (a plain file is none).
// `lookError` takes the host's words where the host could not look (an I/O error, a directory
// on the way that may not be searched): the directory may well exist then.
std::string RealDirectory(const std::string& path, HostDirectories& directories, std::string* lookError = nullptr) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) {
    if (lookError != nullptr && errno != ENOENT && errno != ENOTDIR) *lookError = std::strerror(errno);
    return {};
  }
  if (!directories.IsDirectory(buffer)) return {};
  return buffer;
}

bool IsBelow(const std::string& path, const std::string& root) {
  if (root == "/") return true;
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

// True for an absolute path without empty, "." or ".." parts and without a slash at its end.
bool IsPlainAbsolute(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  if (path == "/") return true;
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part = std::string_view(path).substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// The real form of a drive's directory. One that holds the real working directory `cwd` is
// real itself (every directory on the way to a real path is), so the usual setup, a drive
// above the working directory, needs no realpath, which reads the link of each part.
std::string RealDriveDirectory(const std::string& directory, const std::string& cwd, HostDirectories& directories,
                               std::string* lookError) {
  if (!cwd.empty() && IsPlainAbsolute(directory) && IsBelow(cwd, directory)) return directory;
  return RealDirectory(directory, directories, lookError);
}

}  // namespace

char DriveLetter(int drive) { return static_cast<char>('A' + drive); }

namespace {

// The drives' directories of `drivesValue` in their real form; `cwd` the real working
// directory, empty when there is none.
DriveSetup ReadRoots(const char* drivesValue, const std::string& cwd, HostDirectories& directories) {
  DriveSetup setup;
  DriveMap& map = setup.map;
  const std::string value = drivesValue == nullptr ? "" : drivesValue;
  if (value.empty()) {
    map.roots[2] = "/";
  } else {
    std::size_t start = 0;
    while (start <= value.size()) {
      std::size_t end = value.find(';', start);
      if (end == std::string::npos) end = value.size();
      const std::string item = value.substr(start, end - start);
      start = end + 1;
      if (item.empty()) continue;
      const std::size_t equals = item.find('=');
      if (equals == std::string::npos) {
        setup.error = "SKORVEL_DRIVES: \"" + item + "\" is not LETTER=DIRECTORY";
        return setup;
      }
      const std::string letter = item.substr(0, equals);
      const char c = letter.size() == 1 ? static_cast<char>(letter[0] & ~0x20) : 0;
      if (c < 'A' || c > 'Z') {
        setup.error = "SKORVEL_DRIVES: \"" + letter + "\" is not a drive letter";
        return setup;
      }
      const int drive = c - 'A';
      if (!map.roots[drive].empty()) {
        setup.error = std::string("SKORVEL_DRIVES: drive ") + c + ": is given twice";
        return setup;
      }
      const std::string directory = item.substr(equals + 1);
      std::string lookError;
      const std::string real = directory.empty() ? "" : RealDriveDirectory(directory, cwd, directories, &lookError);
      if (real.empty()) {
        setup.error = std::string("SKORVEL_DRIVES: the directory \"") + directory + "\" of drive " + c +
                      (lookError.empty() ? ": is not an existing directory" : ": cannot be looked at: " + lookError);
        return setup;
      }
      map.roots[drive] = real;
    }
  }
  return setup;
}

// SetUpDrives with the working directory in its real, absolute form `cwd` (empty when it is
// none), `given` as it was named.
DriveSetup PlaceDrives(const char* drivesValue, const std::string& cwd, const std::string& given,
                       HostDirectories& directories) {
  DriveSetup setup = ReadRoots(drivesValue, cwd, directories);
  if (!setup.error.empty()) return setup;
  DriveMap& map = setup.map;
  int best = -1;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    const std::string& root = map.roots[drive];
    if (root.empty() || cwd.empty() || !IsBelow(cwd, root)) continue;
    if (best < 0 || root.size() > map.roots[best].size()) best = drive;
  }
  if (best < 0) {
    setup.error = "SKORVEL_DRIVES: the working directory \"" + given + "\" is on no drive";
    return setup;
  }
  map.current = best;
  const std::string& root = map.roots[best];
  map.currentDir = cwd.size() > root.size() ? cwd.substr(root == "/" ? 1 : root.size() + 1) : "";
  return setup;
}

}  // namespace

DriveSetup SetUpDrives(const char* drivesValue, const std::string& hostWorkingDir, HostDirectories& directories) {
  return PlaceDrives(drivesValue, RealDirectory(hostWorkingDir, directories), hostWorkingDir, directories);
}

DriveSetup SetUpDrivesFromEnvironment(HostDirectories& directories) {
  char buffer[PATH_MAX];
  // getcwd gives the real, absolute path already: no realpath, which reads each part's link.
  const char* cwd = getcwd(buffer, sizeof buffer);
  const std::string real = cwd == nullptr ? "" : cwd;
  return PlaceDrives(std::getenv("SKORVEL_DRIVES"), real, real, directories);
}

DriveSetup SetUpDriveRoots(const char* drivesValue) {
  // Looked at afresh: the service keeps no directories between its requests.
  HostDirectories directories;
  DriveSetup setup = ReadRoots(drivesValue, {}, directories);
  for (int drive = 0; drive < kDriveCount; ++drive)
    if (!setup.map.roots[drive].empty()) {
      setup.map.current = drive;
      break;
    }
  return setup;
}

void ShowDriveSetupError(const std::string& error) {
  WriteStandardOutput(error + "\r\n");
  FlushStandardOutput();
}

}  // namespace dos
