// Name resolution: DOS drive, separators and letter case onto the host's directories.
#include "dos/dos_name.h"

#include <sys/stat.h>

#include <algorithm>

#include "dos/character_set.h"
#include "dos/drives.h"
#include "dos/failure.h"
#include "dos/host_directories.h"
#include "dos/letter_case.h"
#include "dos/run_drives.h"

namespace dos {
namespace {

// The codes DOS forbids in a file name.
bool IsForbidden(unsigned char c) {
  switch (c) {
    case '"': case '+': case ',': case ';': case '<': case '=': case '>': case '[': case ']': case '|':
      return true;
    default:
      return c < 32;
  }
}

// The length of the part the text begins with, up to the first DOS separator (a backslash or
// "/"); fails with "Bad file name" at a character DOS forbids in a part.
std::size_t PartLength(std::string_view text, std::string_view place) {
  std::size_t i = 0;
  for (; i < text.size() && text[i] != '\\' && text[i] != '/'; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsForbidden(c) || c == ':') Fail(kBadFileName, place);
  }
  return i;
}

// Gives each part from `first` on its host spelling, the host path growing by each from `base`
// (the host path of the parts before `from`) and the parts from `from` to `first`, spelled
// already; the first part that names nothing and all after it are upper-cased, as DOS stores a
// new name. Gives the place of that first part (parts.size() when every part names an entry).
std::size_t SpellParts(HostDirectories& directories, std::string_view base, std::size_t from, std::size_t first,
                       ResolvedName& name, std::string_view place) {
  std::vector<std::string>& parts = name.parts;
  std::size_t length = base.size();
  for (std::size_t i = from; i < parts.size(); ++i) length += parts[i].size() + 1;
  std::string path;
  path.reserve(length);
  path = base;
  for (std::size_t i = from; i < first; ++i) AppendHostPart(path, parts[i]);
  const std::size_t named = directories.Spell(path, parts, first, place, &name.listedKind);
  name.found = named == parts.size();
  for (std::size_t i = named; i < parts.size(); ++i) {
    parts[i] = UpperLetters(parts[i]);
    AppendHostPart(path, parts[i]);
  }
  name.host = std::move(path);
  return named;
}

}  // namespace

bool HasForbiddenCharacter(std::string_view text) {
  for (const char c : text)
    if (IsForbidden(static_cast<unsigned char>(c))) return true;
  return false;
}

namespace {

// The drive and parts of a DOS name, "." and ".." taken away; the parts before `hostSpelled` are
// those of the current directory, in their host spelling.
ResolvedName Parse(const DriveMap& drives, std::string_view dosName, std::string_view place, std::size_t& hostSpelled) {
  ResolvedName name;
  name.drive = drives.current;
  std::string_view rest = dosName;
  if (rest.empty()) Fail(kBadFileName, place);
  if (rest.size() >= 2 && rest[1] == ':') {
    const char letter = UpperLetter(rest[0]);
    if (letter < 'A' || letter > 'Z') Fail(kBadFileName, place);
    name.drive = letter - 'A';
    rest.remove_prefix(2);
  }
  const std::string& root = drives.roots[name.drive];
  if (root.empty()) Fail(kPathNotFound, place);

  const bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  // Room for every part at once: the parts of the current directory and one a separator.
  name.parts.reserve(static_cast<std::size_t>(std::count(drives.currentDir.begin(), drives.currentDir.end(), '/')) + 1 +
                     static_cast<std::size_t>(std::count_if(rest.begin(), rest.end(), [](char c) { return c == '\\' || c == '/'; })) + 1);
  if (!absolute && name.drive == drives.current && !drives.currentDir.empty()) {
    std::string_view below = drives.currentDir;
    while (!below.empty()) {
      const std::size_t slash = below.find('/');
      name.parts.emplace_back(below.substr(0, slash));
      below = slash == std::string_view::npos ? std::string_view{} : below.substr(slash + 1);
    }
  }

  // The current directory's parts are the host's own spelling; `..` may take some of them away.
  hostSpelled = name.parts.size();
  while (!rest.empty()) {
    const std::size_t cut = PartLength(rest, place);
    const std::string_view part = rest.substr(0, cut);
    rest.remove_prefix(cut == rest.size() ? cut : cut + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!name.parts.empty()) name.parts.pop_back();
      hostSpelled = std::min(hostSpelled, name.parts.size());
    } else {
      name.parts.emplace_back(part);
    }
  }
  return name;
}

}  // namespace

namespace {

// Where a name ends in a part of its own after a separator ("C:\RA\TXT\LOGO1.ANS"), the text
// up to and with that separator; else none (a name without a directory, or one that ends in
// ".", ".." or a separator, which Parse alone reads rightly).
std::optional<std::string_view> DirectoryText(std::string_view dosName) {
  const std::size_t separator = kDosSeparators.LastIn(dosName);
  if (separator == std::string_view::npos) return std::nullopt;
  const std::string_view last = dosName.substr(separator + 1);
  if (last.empty() || last == "." || last == "..") return std::nullopt;
  return dosName.substr(0, separator + 1);
}

// The directory kept for the next name in it, where `dosText` reads as it did.
const HostDirectories::ResolvedDirectory* KeptDirectory(const HostDirectories& directories, std::string_view dosText,
                                                        const DriveMap& drives) {
  const HostDirectories::ResolvedDirectory* kept = directories.LastResolvedDirectory();
  if (kept == nullptr || kept->dosText != dosText || kept->currentDrive != drives.current ||
      kept->currentDir != drives.currentDir || kept->root != drives.roots[kept->drive])
    return nullptr;
  return kept;
}

// The name's last part spelled in a directory resolved already: what Parse and SpellParts give,
// as the parts before it read and resolve as they did.
ResolvedName ResolveIn(HostDirectories& directories, const HostDirectories::ResolvedDirectory& directory,
                       std::string_view last, std::string_view place) {
  PartLength(last, place);  // fails on a character DOS forbids, as Parse does
  ResolvedName name;
  name.drive = directory.drive;
  name.parts.reserve(directory.parts.size() + 1);
  name.parts = directory.parts;
  name.parts.emplace_back(last);
  SpellParts(directories, directory.host, directory.parts.size(), directory.parts.size(), name, place);
  return name;
}

}  // namespace

ResolvedName Resolve(RunDrives& drives, std::string_view dosName, std::string_view place) {
  const DriveMap& map = drives.map;
  HostDirectories& directories = drives.directories;
  const std::optional<std::string_view> directoryText = DirectoryText(dosName);
  if (directoryText) {
    if (const HostDirectories::ResolvedDirectory* kept = KeptDirectory(directories, *directoryText, map))
      return ResolveIn(directories, *kept, dosName.substr(directoryText->size()), place);
  }
  std::size_t hostSpelled = 0;
  ResolvedName name = Parse(map, dosName, place, hostSpelled);
  const std::string& root = map.roots[name.drive];
  const std::size_t named = SpellParts(directories, root, 0, hostSpelled, name, place);
  // The directory is kept where every part of it names an entry: the next name in it is
  // spelled from there.
  const std::size_t directoryParts = name.parts.size() - 1;
  if (directoryText && !name.parts.empty() && named >= directoryParts) {
    HostDirectories::ResolvedDirectory kept{std::string(*directoryText), map.current, map.currentDir, root,
                                            name.drive, {}, {}};
    kept.parts.assign(name.parts.begin(), name.parts.end() - 1);
    // The host path up to the separator before the last part (the root itself holds one).
    kept.host = directoryParts == 0 ? root : name.host.substr(0, name.host.size() - name.parts.back().size() - 1);
    directories.KeepResolvedDirectory(std::move(kept));
  }
  return name;
}

std::string HostPathAsWritten(const DriveMap& drives, std::string_view dosName, std::string_view place) {
  return ParseDosName(drives, dosName, place).host;
}

ResolvedName ParseDosName(const DriveMap& drives, std::string_view dosName, std::string_view place) {
  std::size_t hostSpelled = 0;
  ResolvedName name = Parse(drives, dosName, place, hostSpelled);
  name.host = drives.roots[name.drive];
  for (const std::string& part : name.parts) AppendHostPart(name.host, part);
  return name;
}

Resolution TryResolve(RunDrives& drives, std::string_view dosName, std::string_view place) {
  try {
    return {Resolve(drives, dosName, place), std::nullopt};
  } catch (const Failure& failure) {
    return {std::nullopt, failure};
  }
}

std::string HostPath(RunDrives& drives, std::string_view dosName, std::string_view place) {
  return Resolve(drives, dosName, place).host;
}

std::string DosSpelling(const ResolvedName& name) {
  std::string text(1, DriveLetter(name.drive));
  text += ":\\";
  for (std::size_t i = 0; i < name.parts.size(); ++i) {
    if (i > 0) text += '\\';
    text += name.parts[i];
  }
  return text;
}

}  // namespace dos
