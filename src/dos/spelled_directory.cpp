// One kept directory spelling, dropped when a listing it was spelled through may have changed.
#include "dos/spelled_directory.h"

#include <optional>

namespace dos {
namespace {

// Never destroyed, as the listings: a change told at the run's end may still drop it.
std::optional<SpelledDirectory>& Kept() {
  static auto& kept = *new std::optional<SpelledDirectory>;
  return kept;
}

// True when `dir` is a directory above `path` (host paths, '/' between parts; "/" for the root).
bool IsAbove(std::string_view dir, std::string_view path) {
  if (dir == "/") return path != "/";
  return path.size() > dir.size() && path.substr(0, dir.size()) == dir && path[dir.size()] == '/';
}

}  // namespace

const SpelledDirectory* LastSpelledDirectory() { return Kept() ? &*Kept() : nullptr; }

void KeepSpelledDirectory(SpelledDirectory directory) { Kept() = std::move(directory); }

void DropSpellingsBelow(std::string_view hostDir) {
  if (Kept() && IsAbove(hostDir, Kept()->host)) Kept().reset();
}

void DropSpellings() { Kept().reset(); }

}  // namespace dos
