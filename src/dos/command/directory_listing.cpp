// The pattern arguments of dir and attrib, and the host errors of their listings.
#include "dos/command/directory_listing.h"

#include <cerrno>
#include <sys/stat.h>

#include "dos/character_set.h"
#include "dos/command/messages.h"
#include "dos/run_drives.h"

namespace dos::command {

// RunDir answers these errors with "File not found"; any other listing error ends it with a
// failure.
bool IsMissingDirectory(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

bool MayNotRead(int error) { return error == EACCES || error == EPERM; }

bool LeadsNowhere(RunDrives& drives, const std::string& dir, const std::string& name, int error) {
  struct stat link;
  // This look at the name itself may overwrite errno, so the first stat's error comes in as
  // `error`; only ENOENT here means the name is gone.
  if (drives.directories.StatIn(dir, name, Follow::kNoLinks, link) != 0) return errno == ENOENT;
  return S_ISLNK(link.st_mode) && (error == ENOENT || error == ELOOP || error == ENOTDIR);
}

std::string ListingPlace(std::string_view operation, std::string_view dosDirectory, std::string_view name) {
  std::string place(operation);
  place += ' ';
  place += dosDirectory;
  if (!name.empty()) {
    // A directory already ending in "\" gets no second one: "C:\" and "A.TXT" give "C:\A.TXT".
    if (place.back() != '\\') place += '\\';
    place += name;
  }
  return place;
}

PatternPlace PlaceOfPattern(RunDrives& drives, std::string_view argument) {
  const std::string place = std::string(messages::kDirOperation) + " " + std::string(argument);
  std::size_t cut = kDosSeparators.LastIn(argument);
  // "C:*.ctl" has no separator, so it splits after the colon into "C:" and "*.ctl".
  if (cut == std::string_view::npos && argument.size() >= 2 && argument[1] == ':') cut = 1;
  std::string directory;
  std::string_view pattern = argument;
  if (cut != std::string_view::npos) {
    // The separator stays with the directory: "C:\*.ctl" must resolve "C:\.", the root, not "C:.",
    // the drive's current directory.
    directory = std::string(argument.substr(0, cut + 1));
    pattern = argument.substr(cut + 1);
  }
  // "." is the current directory of the drive named, or of the current drive.
  directory += '.';
  PatternPlace result{Resolve(drives, directory, place), std::string(pattern)};
  if (result.pattern.empty()) result.pattern = "*.*";
  return result;
}

// This also covers "." and "..".
bool IsHidden(std::string_view name) { return !name.empty() && name[0] == '.'; }

}  // namespace dos::command
