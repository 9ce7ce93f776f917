// Text operations with the runtime's rules for counts and positions.
#include "text/text.h"

#include <algorithm>

#include "dos/character_set.h"
#include "dos/failure.h"
#include "dos/letter_case.h"

namespace skorvel {

std::string UpperCase(std::string_view text) { return dos::UpperLetters(text); }

// Blanks alone are trimmed, so a tab or NUL stays; text made up of blanks gives an empty string.
std::string TrimLeft(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string{} : std::string(text.substr(first));
}

std::string TrimRight(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string{} : std::string(text.substr(0, last + 1));
}

std::string Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // The second search cannot fail once a first non-blank is known. For "  ab " the positions are 2
  // and 3, so the length is 3 - 2 + 1 = 2.
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string LeftPart(std::string_view text, int count) {
  // A negative count is caught before the cast, which would turn it into a huge length. A count
  // beyond the end gives the whole text.
  if (count < 0) dos::Fail(dos::kIllegalFunctionCall, "LEFT$");
  return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

std::string RightPart(std::string_view text, int count) {
  if (count < 0) dos::Fail(dos::kIllegalFunctionCall, "RIGHT$");
  // Limiting the count to the text's size keeps the subtraction below from wrapping round.
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(count));
  return std::string(text.substr(text.size() - n));
}

// Positions start at 1: start 2 and count 3 take "ell" from "Hello".
std::string MiddlePart(std::string_view text, int start, int count) {
  if (start < 1 || count < 0) dos::Fail(dos::kIllegalFunctionCall, "MID$");
  const auto from = static_cast<std::size_t>(start - 1);
  // A start past the end gives an empty string here, since substr throws for a position beyond the
  // size.
  if (from >= text.size()) return {};
  return std::string(text.substr(from, static_cast<std::size_t>(count)));
}

// Returns a position counted from 1, leaving 0 free to mean not found; an empty needle gives 1.
int PositionOf(std::string_view text, std::string_view needle) {
  const std::size_t at = text.find(needle);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string LastPart(std::string_view name) {
  static constexpr dos::CharacterSet kBeforeLastPart{"\\/:"};
  const std::size_t cut = kBeforeLastPart.LastIn(name);
  return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

// Adds up the lengths first, so that the joined string reserves its room once before the copying.
std::string Concat(std::initializer_list<std::string_view> texts) {
  std::size_t length = 0;
  for (const std::string_view text : texts) length += text.size();
  std::string joined;
  joined.reserve(length);
  for (const std::string_view text : texts) joined += text;
  return joined;
}

}  // namespace skorvel
