// A set of characters to look for in a text, asked in one table lookup per character.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace dos {

/// The characters of `chars`, kept as a table of the 256 codes. The standard library's
/// find_first_of and find_last_of search the set once for every character of the text (a call
/// of memchr each); a table answers each in one load, which every name a run resolves, lists or
/// copies is searched with.
/// Performance-critical: bench/file-work.sh (the separators of every DOS name a run resolves).
class CharacterSet {
 public:
  constexpr explicit CharacterSet(std::string_view chars) {
    for (const char c : chars) has_[static_cast<unsigned char>(c)] = true;
  }
  constexpr bool Has(char c) const { return has_[static_cast<unsigned char>(c)]; }

  /// The place of the first character of the text in the set; npos where there is none.
  constexpr std::size_t FirstIn(std::string_view text) const {
    for (std::size_t i = 0; i < text.size(); ++i)
      if (Has(text[i])) return i;
    return std::string_view::npos;
  }
  /// The place of the last character of the text in the set; npos where there is none.
  constexpr std::size_t LastIn(std::string_view text) const {
    for (std::size_t i = text.size(); i > 0; --i)
      if (Has(text[i - 1])) return i - 1;
    return std::string_view::npos;
  }

 private:
  std::array<bool, 256> has_{};
};

/// The separators between the parts of a DOS name.
inline constexpr CharacterSet kDosSeparators{"\\/"};

}  // namespace dos
