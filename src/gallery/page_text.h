// Text for an HTML page: escaped, the DOS screen's characters as UTF-8, bytes as base64.
#pragma once

#include <string>
#include <string_view>

namespace skorvel::gallery {

/// The text with & < > " escaped, codes 128 to 255 as code page 437 shows them, and control
/// characters but line ends as blanks.
std::string HtmlText(std::string_view text);

/// The bytes in base64, for a data: URI.
std::string Base64(std::string_view bytes);

/// The text of a screen, and whether it was cut short.
struct ScreenText {
  std::string text;
  bool cut = false;
};

/// The printable text of an Avatar screen: its colour and cursor commands left out, its
/// repeats spelled out, nothing after a Ctrl-Z; CR LF as a line end. Only its first `rows`
/// rows of 80 columns: a repeat of 255 in three bytes would make a screen's text many times
/// the size of its file.
ScreenText AvatarText(std::string_view bytes, int rows);

}  // namespace skorvel::gallery
