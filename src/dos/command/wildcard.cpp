// Wildcards matched part by part, base name against base name and extension against extension.
#include "dos/command/wildcard.h"
#include "dos/letter_case.h"

namespace dos::command {
namespace {


// Greedy matching with one backtrack point for the last "*": linear for the
// patterns DOS users write, and never recursive.
bool MatchPart(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t] || UpperLetter(pattern[p]) == UpperLetter(text[t]))) {
      ++p;
      ++t;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  // The text is used up: what is left of the pattern may only be "*" and "?".
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) ++p;
  return p == pattern.size();
}

}  // namespace

NameParts SplitName(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return NameParts{name, {}, false};
  return NameParts{name.substr(0, dot), name.substr(dot + 1), true};
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  const NameParts want = SplitName(pattern);
  const NameParts have = SplitName(name);
  if (!MatchPart(want.base, have.base)) return false;
  return !want.hasDot || MatchPart(want.extension, have.extension);
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

}  // namespace dos::command
