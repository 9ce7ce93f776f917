// DOS wildcard matching of file names: "*" and "?" within the base name and the extension.
#pragma once

#include <string_view>

namespace dos::command {

struct NameParts {
  std::string_view base;
  std::string_view extension;  // after the last dot; a leading dot does not count
  bool hasDot = false;
};

NameParts SplitName(std::string_view name);

/// A pattern split into its parts once, for matching it against many names. It keeps a
/// view of the pattern, which must outlive it.
class Wildcard {
 public:
  explicit Wildcard(std::string_view pattern) : pattern_(SplitName(pattern)) {}
  /// True when `name` matches the pattern the DOS way, letter case never mattering:
  /// "*" any run of characters within its part, "?" one character or none at the
  /// end of the part; a pattern without a dot matches any extension.
  bool Matches(std::string_view name) const;

 private:
  NameParts pattern_;
};

/// True when the text holds "*" or "?".
bool HasWildcard(std::string_view text);

}  // namespace dos::command
