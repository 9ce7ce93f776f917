// The last directory path spelled through the kept listings, kept for the next name in it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

/// A directory path below a drive's root as spelled through the kept listings: its parts as
/// given (the first `hostSpelled` of them in the host's spelling already) and as the host
/// spells them, and its host path.
struct SpelledDirectory {
  std::string root;
  std::size_t hostSpelled = 0;
  std::vector<std::string> given;
  std::vector<std::string> spelled;
  std::string host;
};

/// The spelling kept last, or null. Names resolve one after another in the same few
/// directories: the kept spelling spares a search of each listing above a name in the
/// directory, or in one above it (its first parts).
const SpelledDirectory* LastSpelledDirectory();
void KeepSpelledDirectory(SpelledDirectory directory);

/// Drops the kept spelling when `hostDir` lies above its directory: a change to that listing
/// may change how the path is spelled (a case twin that sorts first, a part gone). A change in
/// the directory itself leaves its spelling as it was.
void DropSpellingsBelow(std::string_view hostDir);
void DropSpellings();

}  // namespace dos
