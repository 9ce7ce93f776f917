// Name resolution: DOS drive, separators and letter case onto the host's directories.
#include "dos/dos_name.h"

#include <sys/stat.h>

#include <algorithm>

#include "dos/directory_cache.h"
#include "dos/drives.h"
#include "dos/failure.h"

namespace dos {
namespace {

bool IsForbidden(unsigned char c) {
  if (c < 32) return true;
  switch (c) {
    case '"': case '+': case ',': case ';': case '<': case '=': case '>': case '[': case ']': case '|':
      return true;
    default:
      return false;
  }
}

// A name without a to z: among case twins, which differ only in those letters, it is the
// least in byte order (capitals come first), so where it exists as written it is the one DOS sees.
bool HasSmallLetter(std::string_view part) {
  for (const char c : part)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

bool Exists(const std::string& host) {
  struct stat info;
  return lstat(host.c_str(), &info) == 0;
}

// The host spelling of `part` in the host directory `dir`: the first of its case twins in byte
// order; empty when none exists. A directory that may be searched but not read gives the name
// as written, where that exists.
std::string SpellingIn(const std::string& dir, const std::string& part, std::string_view place) {
  CaseMatch match = MatchIgnoringCase(dir, part, place);
  if (match.listed) return std::move(match.spelling);
  return Exists(JoinHost(dir, {part})) ? part : std::string{};
}

// Gives each part from `first` on the host spelling of the entry it names; the first part that
// names nothing and all after it are upper-cased, as DOS stores a new name.
void SpellParts(const std::string& root, std::size_t first, ResolvedName& name, std::string_view place) {
  std::vector<std::string>& parts = name.parts;
  std::size_t capitals = first;
  while (capitals < parts.size() && !HasSmallLetter(parts[capitals])) ++capitals;
  // Most names exist as written in capitals: one look at the host settles them.
  if (capitals == parts.size()) {
    name.host = JoinHost(root, parts);
    if (lstat(name.host.c_str(), &name.status) == 0) {
      name.looked = true;
      return;
    }
  }
  // Most others are a file in a directory so written: the directory's listing settles them.
  if (capitals + 1 >= parts.size() && parts.size() > first) {
    const std::string parent = JoinHost(root, {parts.begin(), parts.end() - 1});
    CaseMatch match = MatchIgnoringCase(parent, parts.back(), place);
    if (match.listed) {
      parts.back() = match.spelling.empty() ? UpperLetters(parts.back()) : std::move(match.spelling);
      name.host = JoinHost(parent, {parts.back()});
      return;
    }
  }
  std::string dir = JoinHost(root, {parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(first)});
  for (std::size_t i = first; i < parts.size(); ++i) {
    std::string spelled = SpellingIn(dir, parts[i], place);
    if (spelled.empty()) {
      for (; i < parts.size(); ++i) parts[i] = UpperLetters(parts[i]);
      break;
    }
    parts[i] = std::move(spelled);
    dir = JoinHost(dir, {parts[i]});
  }
  name.host = JoinHost(root, parts);
}

}  // namespace

bool HasForbiddenCharacter(std::string_view text) {
  for (const char c : text)
    if (IsForbidden(static_cast<unsigned char>(c))) return true;
  return false;
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& parts) {
  std::string path = root;
  for (const std::string& part : parts) {
    if (path.empty() || path.back() != '/') path += '/';
    path += part;
  }
  return path;
}

ResolvedName Resolve(std::string_view dosName, std::string_view place) {
  const DriveMap& drives = Drives();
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
  if (!absolute && name.drive == drives.current && !drives.currentDir.empty()) {
    std::string_view below = drives.currentDir;
    while (!below.empty()) {
      const std::size_t slash = below.find('/');
      name.parts.emplace_back(below.substr(0, slash));
      below = slash == std::string_view::npos ? std::string_view{} : below.substr(slash + 1);
    }
  }

  // The current directory's parts are the host's own spelling; `..` may take some of them away.
  std::size_t hostSpelled = name.parts.size();
  while (!rest.empty()) {
    const std::size_t cut = rest.find_first_of("\\/");
    const std::string_view part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    if (part.empty() || part == ".") continue;
    for (const char c : part)
      if (IsForbidden(static_cast<unsigned char>(c)) || c == ':') Fail(kBadFileName, place);
    if (part == "..") {
      if (!name.parts.empty()) name.parts.pop_back();
      hostSpelled = std::min(hostSpelled, name.parts.size());
    } else {
      name.parts.emplace_back(part);
    }
  }
  SpellParts(root, hostSpelled, name, place);
  return name;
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
