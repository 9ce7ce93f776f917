// Letter-case folding and name order shared by name resolution, listings and the interpreter.
#include "dos/letter_case.h"

#include <algorithm>

namespace dos {

std::string UpperLetters(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperLetter(c);
  return upper;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && UpperLetter(a[i]) != UpperLetter(b[i])) return false;
  return true;
}

int CompareIgnoringCase(std::string_view a, std::string_view b, std::size_t limit) {
  const std::size_t length = std::min({a.size(), b.size(), limit});
  for (std::size_t i = 0; i < length; ++i) {
    if (a[i] == b[i]) continue;  // most characters of names compared are the same, as written
    const auto x = static_cast<unsigned char>(UpperLetter(a[i]));
    const auto y = static_cast<unsigned char>(UpperLetter(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (limit <= length) return 0;
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool ListedBefore(std::string_view a, std::string_view b) {
  const int folded = CompareIgnoringCase(a, b);
  return folded != 0 ? folded < 0 : a < b;
}

}  // namespace dos
