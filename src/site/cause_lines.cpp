// Causes told in one set of words, for the run's console and the check's report alike.
#include "site/cause_lines.h"

#include <algorithm>
#include <cstddef>
#include <unistd.h>

#include "dos/environment_value.h"
#include "dos/failure.h"
#include "dos/host_file.h"
#include "dos/host_path.h"
#include "dos/letter_case.h"
#include "dos/link_rule.h"
#include "dos/run_drives.h"

namespace skorvel {
namespace {

// Puts into words why a name, a drive, a link or a directory failed a run. The functions return
// text and mostly show nothing themselves; an empty result, or none, means that the cause asked
// about does not apply, so callers can test for it and add it to a message. One piece of state is
// shared: the link rule's record of the last refused link, which must be forgotten before a file
// is tried and read after it fails. ProbeTellingRefusedLink keeps that order for its callers.
constexpr std::string_view kDrivesVariable = "SKORVEL_DRIVES";
constexpr std::string_view kWholeHost = "drive C: is the host's /";

// A variable set to nothing counts as unset, so both lead to the same lines.
bool DrivesUnset() { return dos::EnvironmentValue(kDrivesVariable).value_or("").empty(); }

// The drives SKORVEL_DRIVES maps, "C:, D:"; without it only C: is there, on the host's root.
std::string MappedDrives(const dos::DriveMap& map) {
  if (DrivesUnset()) return "is not set: " + std::string(kWholeHost);
  std::string drives;
  for (int drive = 0; drive < dos::kDriveCount; ++drive) {
    if (map.roots[static_cast<std::size_t>(drive)].empty()) continue;
    drives += (drives.empty() ? "" : ", ") + std::string(1, dos::DriveLetter(drive)) + ":";
  }
  return "maps " + drives;
}

// The host path of the working directory, as the drives place it.
std::string WorkingDirectoryHostPath(const dos::DriveMap& drives) {
  std::string path = drives.roots[static_cast<std::size_t>(drives.current)];
  // An empty current directory means the top of the drive, whose host path is the root alone.
  if (!drives.currentDir.empty()) dos::AppendHostPart(path, drives.currentDir);
  return path;
}

// "user 23457": the number, which a static program tells without the host's name service
// (getent passwd 23457 names it).
std::string UserShown(uid_t user) { return "user " + std::to_string(user); }

}  // namespace

std::string DirectoryVariableCause(dos::RunDrives& drives, std::string_view variable, std::string_view value) {
  const std::string name(variable);
  // Tested before the drive, so C:/RA gets this answer as well as /srv/ra.
  if (value.find('/') != std::string_view::npos)
    return name + " must be a DOS name such as C:\\" + name + ", not a host path";
  // The length is tested first, as value[1] needs two characters; a name without a drive, such as
  // \RA, gets no cause here.
  if (value.size() < 2 || value[1] != ':') return {};
  const char letter = dos::UpperLetter(value[0]);
  // The letter becomes an index below, C giving 2; without this test a value such as "1:" would
  // index outside the roots.
  if (letter < 'A' || letter > 'Z') return {};
  if (drives.map.roots[static_cast<std::size_t>(letter - 'A')].empty())
    return std::string("drive ") + letter + ": of " + name + " is not mapped by SKORVEL_DRIVES, which " +
           MappedDrives(drives.map);
  // Forgotten, the map leaves C: on the host's root: C:\SKORVEL is looked for as /SKORVEL.
  if (!DrivesUnset()) return {};
  // Declared outside the try block because the full sentence after it needs the path; a name that
  // has no host path gets the shorter line instead.
  std::string host;
  try {
    host = dos::HostPath(drives, value, name);
  } catch (const dos::Failure&) {
    return std::string(kDrivesVariable) + " is not set: " + std::string(kWholeHost);
  }
  return name + " " + std::string(value) + " is the host's " + host + ": " + std::string(kDrivesVariable) +
         " is not set, so " + std::string(kWholeHost);
}

std::string UnsetDrivesCause() {
  if (!DrivesUnset()) return {};
  return std::string(kDrivesVariable) + " is not set: " + std::string(kWholeHost) +
         ", and a search of drive C: searches the whole host";
}

// A directory without any write bit is read-only even for root, as for every file a run makes.
bool CanWriteHostDirectory(dos::RunDrives& drives, const std::string& hostDir) {
  // Making a file takes write and search permission on its directory: X_OK asks for the search
  // part, so one that can be written but not entered is refused too.
  return !dos::IsReadOnly(drives, hostDir) && drives.directories.Access(hostDir, X_OK) == 0;
}

std::optional<std::string> UnwritableWorkingDirectory(dos::RunDrives& drives, std::string_view scratchFileName) {
  const std::string directory = WorkingDirectoryHostPath(drives.map);
  if (CanWriteHostDirectory(drives, directory)) return std::nullopt;
  return "the working directory " + directory + " cannot be written by this user: a run needs it for its " +
         "scratch file " + std::string(scratchFileName) + " and ends before it changes anything";
}

std::string WithControlsShown(std::string_view name) {
  std::string shown;
  for (const char c : name) {
    // Where char is signed, codes from 128 up would be negative and pass for control characters.
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) {
      shown += '^';
      // Flipping bit 64 gives the caret letter: tab, 9, becomes 73, "I", and 127 becomes 63, "?".
      shown += static_cast<char>(code ^ 0x40);
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string ControlCharacterCause(std::string_view keyword, std::string_view name, int entry) {
  const auto control = std::find_if(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) == 127;
  });
  if (control == name.end()) return {};
  // Comes after the test for end(), which must not be dereferenced. Only the first control
  // character is described, code 1 as "the control character ^A", but the name quoted below shows
  // them all.
  const std::string caret = WithControlsShown(std::string_view(&*control, 1));
  const std::string what = *control == '\t' ? "a tab (" + caret + ")" : "the control character " + caret;
  return std::string(keyword) + " \"" + WithControlsShown(name) + "\" of entry " + std::to_string(entry) + " holds " +
         what + ", which no DOS name can hold";
}

std::string RefusedLinkCause() {
  const std::optional<dos::RefusedLink>& refused = dos::LastRefusedLink();
  if (!refused) return {};
  return "the link " + refused->link + " was not followed: it belongs to " + UserShown(refused->linkOwner) +
         " and leads to " + refused->target + ", which belongs to " + UserShown(refused->targetOwner) +
         "; as root, SKORVEL follows a link only when it belongs to root or to the owner of what it leads to";
}

ProbedFile ProbeTellingRefusedLink(RunContext& context, std::string_view name, ReadLimit limit) {
  // A link refused earlier, on the way to some other file, would otherwise be blamed for this
  // failure.
  dos::ForgetRefusedLink();
  try {
    return FileProbe(context.drives, name, limit);
  } catch (const dos::Failure&) {
    // OpenControlFile puts a cause about SKORVEL here before it calls, and that one is kept. With
    // no link refused the text is empty and the failure goes on without a cause.
    if (context.failureCause.empty()) context.failureCause = RefusedLinkCause();
    // Throws the same failure again, so its code and place reach the caller unchanged.
    throw;
  }
}

std::string CauseLine(std::string_view cause) {
  std::string line = " " + std::string(cause);
  // The blank is at index 0, so the text begins at 1; an empty cause leaves the blank alone and
  // has no letter to raise.
  if (line.size() > 1) line[1] = dos::UpperLetter(line[1]);
  return line;
}

}  // namespace skorvel
