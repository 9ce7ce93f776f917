// Name resolution: DOS drive, separators and letter case onto the host's directories.
#include "dos/dos_name.h"

#include <sys/stat.h>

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

// The host spelling of `part` inside the host directory `dir`; empty when no entry matches.
std::string MatchPart(const std::string& dir, const std::string& part, std::string_view place) {
  struct stat info;
  if (lstat(JoinHost(dir, {part}).c_str(), &info) == 0) return part;
  return NameIgnoringCase(dir, part, place);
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

  // Most names exist as written, or all but their last part do: one or two looks at the host
  // settle them, and only the rest is matched part by part.
  std::vector<std::string> written = name.parts;
  for (std::string_view left = rest; !left.empty();) {
    const std::size_t cut = left.find_first_of("\\/");
    const std::string_view part = left.substr(0, cut);
    left = cut == std::string_view::npos ? std::string_view{} : left.substr(cut + 1);
    if (part.empty() || part == ".") continue;
    for (const char c : part)
      if (IsForbidden(static_cast<unsigned char>(c)) || c == ':') Fail(kBadFileName, place);
    if (part == "..") {
      if (!written.empty()) written.pop_back();
    } else {
      written.emplace_back(part);
    }
  }
  struct stat info;
  std::string host = JoinHost(root, written);
  if (lstat(host.c_str(), &info) == 0) {
    name.parts = std::move(written);
    name.host = std::move(host);
    name.looked = true;
    name.status = info;
    return name;
  }
  if (!written.empty()) {
    const std::string last = written.back();
    written.pop_back();
    const std::string parent = JoinHost(root, written);
    if (stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      const std::string spelled = NameIgnoringCase(parent, last, place);
      written.push_back(spelled.empty() ? last : spelled);
      name.parts = std::move(written);
      name.host = JoinHost(root, name.parts);
      return name;
    }
  }

  // Parts after one that does not exist keep their case too: there is nothing to match them against.
  bool matching = true;
  std::string dir = JoinHost(root, name.parts);
  while (!rest.empty()) {
    const std::size_t cut = rest.find_first_of("\\/");
    const std::string_view part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    if (part.empty() || part == ".") continue;
    for (const char c : part)
      if (IsForbidden(static_cast<unsigned char>(c)) || c == ':') Fail(kBadFileName, place);
    if (part == "..") {
      if (!name.parts.empty()) name.parts.pop_back();
      dir = JoinHost(root, name.parts);
      matching = true;
      continue;
    }
    std::string spelled = matching ? MatchPart(dir, std::string(part), place) : std::string{};
    matching = !spelled.empty();
    if (!matching) spelled = part;
    dir = JoinHost(dir, {spelled});
    name.parts.push_back(std::move(spelled));
  }
  name.host = JoinHost(root, name.parts);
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
