// The page's text: what reaches HTML from a site's files goes through here.
#include "gallery/page_text.h"

#include "convert/avatar_codes.h"
#include "convert/screen.h"
#include "dos/code_page.h"

namespace skorvel::gallery {
namespace {

// The Avatar bytes the text leaves out or spells out, as SKORVEL's Avatar reader and writer
// name them.
namespace avatar = convert::avatar;

}  // namespace

std::string HtmlText(std::string_view text) {
  std::string html;
  for (const char c : text) {
    switch (c) {
      case '&': html += "&amp;"; break;
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      case '"': html += "&quot;"; break;
      default:
        // A line feed bypasses the cell conversion, which would show it as a blank like other
        // control characters; the page's lines depend on it.
        if (c == '\n') html += c;
        else dos::AppendTerminalCell(html, c);
    }
  }
  return html;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Each started group of three bytes takes four digits, padding included: 4 bytes give (4 + 2) /
  // 3 * 4 = 8.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t left = bytes.size() - at;
    // The cast keeps a byte from 0x80 up from being sign-extended into the bits above its group
    // where char is signed. "M" is 77: its top six bits give 19, T, its last two, shifted up, 16,
    // Q, and two = follow.
    unsigned value = static_cast<unsigned char>(bytes[at]) << 16;
    if (left > 1) value |= static_cast<unsigned char>(bytes[at + 1]) << 8;
    if (left > 2) value |= static_cast<unsigned char>(bytes[at + 2]);
    text += kDigits[(value >> 18) & 63];
    text += kDigits[(value >> 12) & 63];
    text += left > 1 ? kDigits[(value >> 6) & 63] : '=';
    text += left > 2 ? kDigits[value & 63] : '=';
  }
  return text;
}

ScreenText AvatarText(std::string_view bytes, int rows) {
  ScreenText screen;
  std::string& text = screen.text;
  int row = 0;
  int column = 0;
  // Adds one character; false once the text would reach row `rows`.
  const auto put = [&](char c) {
    // A wrap waits for the 81st character, which counts as column 1 of the new row, so a line end
    // right after 80 characters moves down one row, not two.
    if (c == '\n' || ++column > convert::kColumns) {
      ++row;
      column = c == '\n' ? 0 : 1;
    }
    // Tested before the append, so a line end that would open row `rows` stays out of the text as
    // well.
    if (row >= rows) return false;
    text += c;
    return true;
  };
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const char c = bytes[at];
    if (static_cast<unsigned char>(c) == avatar::kEndOfText) break;
    // A command byte that ends the screen has no command to skip and falls through as a character.
    if (c == avatar::kCommand && at + 1 < bytes.size()) {
      const char command = bytes[++at];
      // Steps over the operands, one for a colour and two for a position; the loop's own step then
      // passes the last of them.
      if (command == avatar::kAttribute) at += 1;
      else if (command == avatar::kPosition) at += 2;
      continue;
    }
    if (c == avatar::kClearScreen || c == '\r') continue;
    // Without both its character and its count, the repeat byte is put as it stands. A count of 0
    // puts nothing.
    const bool repeat = c == avatar::kRepeat && at + 2 < bytes.size();
    const int count = repeat ? static_cast<unsigned char>(bytes[at + 2]) : 1;
    const char shown = repeat ? bytes[at + 1] : c;
    for (int i = 0; i < count; ++i) {
      if (!put(shown)) {
        screen.cut = true;
        return screen;
      }
    }
    if (repeat) at += 2;
  }
  return screen;
}

}  // namespace skorvel::gallery
