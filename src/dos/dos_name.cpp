// Name resolution: DOS drive, separators and letter case onto the host's directories.
#include "dos/dos_name.h"

#include <sys/stat.h>

#include <algorithm>

#include "dos/drives.h"
#include "dos/failure.h"
#include "dos/host_directories.h"
#include "dos/letter_case.h"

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

// Gives each part from `first` on its host spelling, the host path growing by each; the first
// part that names nothing and all after it are upper-cased, as DOS stores a new name.
void SpellParts(const std::string& root, std::size_t first, ResolvedName& name, std::string_view place) {
  std::vector<std::string>& parts = name.parts;
  std::string& path = name.host;
  std::size_t length = root.size();
  for (const std::string& part : parts) length += part.size() + 1;
  path.reserve(length);
  path = root;
  for (std::size_t i = 0; i < first; ++i) AppendHostPart(path, parts[i]);
  const std::size_t named = Directories().Spell(path, parts, first, place, &name.listedKind);
  name.found = named == parts.size();
  for (std::size_t i = named; i < parts.size(); ++i) {
    parts[i] = UpperLetters(parts[i]);
    AppendHostPart(path, parts[i]);
  }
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

ResolvedName Resolve(std::string_view dosName, std::string_view place) {
  std::size_t hostSpelled = 0;
  ResolvedName name = Parse(Drives(), dosName, place, hostSpelled);
  SpellParts(Drives().roots[name.drive], hostSpelled, name, place);
  return name;
}

std::string HostPathAsWritten(std::string_view dosName, std::string_view place) {
  std::size_t hostSpelled = 0;
  const ResolvedName name = Parse(Drives(), dosName, place, hostSpelled);
  std::string path = Drives().roots[name.drive];
  for (const std::string& part : name.parts) AppendHostPart(path, part);
  return path;
}

ResolvedName ParseDosName(const DriveMap& drives, std::string_view dosName, std::string_view place) {
  std::size_t hostSpelled = 0;
  ResolvedName name = Parse(drives, dosName, place, hostSpelled);
  name.host = drives.roots[name.drive];
  for (const std::string& part : name.parts) AppendHostPart(name.host, part);
  return name;
}

Resolution TryResolve(std::string_view dosName, std::string_view place) {
  try {
    return {Resolve(dosName, place), std::nullopt};
  } catch (const Failure& failure) {
    return {std::nullopt, failure};
  }
}

std::string HostPath(std::string_view dosName, std::string_view place) {
  return Resolve(dosName, place).host;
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
