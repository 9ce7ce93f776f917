// Each part read from its host directory now: a kept listing would miss a directory made since.
#include "serve/dos_directory.h"

#include <string>
#include <vector>

#include "dos/dos_name.h"
#include "dos/failure.h"
#include "dos/host_directories.h"
#include "dos/letter_case.h"

namespace skorvel::serve {

std::optional<std::string> FindDosDirectory(const dos::DriveMap& drives, std::string_view dosName) {
  if (dosName.size() < 2 || dosName[1] != ':') return std::nullopt;
  const char letter = dos::UpperLetter(dosName[0]);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  const std::string& root = drives.roots[letter - 'A'];
  if (root.empty()) return std::nullopt;
  const std::string_view path = dosName.substr(2);
  if (dos::HasForbiddenCharacter(path) || path.find(':') != std::string_view::npos) return std::nullopt;

  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.emplace_back(part);
  }
  // A fresh set of listings for each name: nothing is kept from an earlier request.
  dos::HostDirectories directories;
  std::string host = root;
  try {
    if (directories.Spell(host, parts, 0, dosName) != parts.size() || !directories.IsDirectory(host))
      return std::nullopt;
  } catch (const dos::Failure&) {
    return std::nullopt;  // a directory on the way that the host fails to read names nothing here
  }
  return host;
}

}  // namespace skorvel::serve
