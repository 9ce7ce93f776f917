// Wildcards matched part by part, base name against base name and extension against extension.
#include "dos/command/wildcard.h"
#include "dos/letter_case.h"

namespace dos::command {
namespace {

// Greedy matching with one backtrack point for the last "*": linear for the
// patterns DOS users write, and never recursive.
bool MatchPart(std::string_view pattern, std::string_view text) {
  // Up to the first "*" or "?" each character matches its own, with nothing to go back to;
  // a pattern part that ends in its only "*" then matches whatever follows.
  std::size_t p = 0;
  for (; p < pattern.size() && pattern[p] != '*' && pattern[p] != '?'; ++p)
    if (p == text.size() || (pattern[p] != text[p] && UpperLetter(pattern[p]) != UpperLetter(text[p]))) return false;
  if (p == pattern.size()) return p == text.size();
  if (p + 1 == pattern.size() && pattern[p] == '*') return true;
  std::size_t t = p;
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
  // From the end: the extension is short, the base name often long.
  std::size_t afterDot = name.size();
  while (afterDot > 0 && name[afterDot - 1] != '.') --afterDot;
  if (afterDot <= 1) return NameParts{name, {}, false};  // no dot, or only a leading one
  return NameParts{name.substr(0, afterDot - 1), name.substr(afterDot), true};
}

bool Wildcard::Matches(std::string_view name) const {
  const NameParts have = SplitName(name);
  // The extension first: it is short, and where a directory holds a design in several formats
  // it is the part that tells most names apart.
  // Performance-critical: bench/file-work.sh (every census lists its variants' names).
  if (pattern_.hasDot && !MatchPart(pattern_.extension, have.extension)) return false;
  return MatchPart(pattern_.base, have.base);
}

bool HasWildcard(std::string_view text) {
  for (const char c : text)
    if (c == '*' || c == '?') return true;
  return false;
}

}  // namespace dos::command
