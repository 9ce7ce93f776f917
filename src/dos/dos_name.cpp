// Name resolution: DOS drive, separators and letter case onto the host's directories.
#include "dos/dos_name.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "dos/directory_cache.h"
#include "dos/drives.h"
#include "dos/failure.h"
#include "dos/spelled_directory.h"

namespace dos {
namespace {

// The codes DOS forbids in a file name, one flag per code: a name is checked a character at a
// time, and a look in a table is the cheapest test.
constexpr std::array<bool, 256> kForbidden = [] {
  std::array<bool, 256> forbidden{};
  for (int c = 0; c < 32; ++c) forbidden[c] = true;
  for (const unsigned char c : std::string_view("\"+,;<=>[]|")) forbidden[c] = true;
  return forbidden;
}();

bool IsForbidden(unsigned char c) { return kForbidden[c]; }

bool Exists(const std::string& host) {
  struct stat info;
  return lstat(host.c_str(), &info) == 0;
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

struct Spelling {
  std::size_t named;  // the parts named, from the first given on
  bool listed;        // every one of them found in a listing, none by a look at the host
};

// Gives the parts from `from` to `to` the host spelling of the entry each names, from the kept
// listing of its directory (or, in a directory that may be searched but not read, the name as
// written where that exists), the host path growing by each; stops at the first that names
// nothing.
Spelling SpellRange(std::vector<std::string>& parts, std::size_t from, std::size_t to, std::string& path,
                    std::string_view place) {
  bool listed = true;
  for (std::size_t i = from; i < to; ++i) {
    CaseMatch match = MatchIgnoringCase(path, parts[i], place);
    if (!match.listed) {
      listed = false;
      std::string host = path;
      AppendHostPart(host, parts[i]);
      if (Exists(host)) match.spelling = parts[i];
    }
    if (match.spelling.empty()) return {i, listed};
    parts[i] = std::move(match.spelling);
    AppendHostPart(path, parts[i]);
  }
  return {to, listed};
}

// The directory parts from `first` to `last`: as the kept spelling of the same directory, or of
// one below it, has them; else spelled through the listings and kept when every one was found
// there. The host path is the directory's; the result is the first part that names nothing
// (`last` for none).
std::size_t SpellDirectory(const std::string& root, std::size_t first, std::size_t last, ResolvedName& name,
                           std::string_view place) {
  std::vector<std::string>& parts = name.parts;
  const auto given = parts.begin() + static_cast<std::ptrdiff_t>(last);
  if (const SpelledDirectory* kept = LastSpelledDirectory();
      kept != nullptr && kept->hostSpelled == first && kept->root == root && kept->given.size() >= last &&
      std::equal(parts.begin(), given, kept->given.begin())) {
    std::copy(kept->spelled.begin(), kept->spelled.begin() + static_cast<std::ptrdiff_t>(last), parts.begin());
    if (kept->given.size() == last) {
      name.host = kept->host;
    } else {
      for (std::size_t i = first; i < last; ++i) AppendHostPart(name.host, parts[i]);
    }
    return last;
  }
  SpelledDirectory fresh{root, first, {parts.begin(), given}, {}, {}};
  const Spelling spelling = SpellRange(parts, first, last, name.host, place);
  if (spelling.named == last && spelling.listed) {
    fresh.spelled.assign(parts.begin(), given);
    fresh.host = name.host;
    KeepSpelledDirectory(std::move(fresh));
  }
  return spelling.named;
}

// Gives each part from `first` on its host spelling, the directory's parts then the last; the
// first part that names nothing and all after it are upper-cased, as DOS stores a new name.
void SpellParts(const std::string& root, std::size_t first, ResolvedName& name, std::string_view place) {
  std::vector<std::string>& parts = name.parts;
  std::string& path = name.host;
  std::size_t length = root.size();
  for (const std::string& part : parts) length += part.size() + 1;
  path.reserve(length);
  path = root;
  for (std::size_t i = 0; i < first; ++i) AppendHostPart(path, parts[i]);
  const std::size_t last = parts.size() > first ? parts.size() - 1 : first;
  std::size_t named = last > first ? SpellDirectory(root, first, last, name, place) : first;
  if (named == last) named = SpellRange(parts, last, parts.size(), path, place).named;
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

void AppendHostPart(std::string& path, std::string_view part) {
  if (path.empty() || path.back() != '/') path += '/';
  path += part;
}

std::string HostDirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

std::string HostNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& parts) {
  std::string path = root;
  for (const std::string& part : parts) AppendHostPart(path, part);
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
  name.parts.reserve(8);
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
