// SAUCE, the art scene's trailer of a design: its title, author and group, its width and its
// iCE-colour flag, in the last 128 bytes after the Ctrl-Z that ends the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skorvel {

inline constexpr std::size_t kSauceSize = 128;

/// The fields SKORVEL uses; the record's bytes are kept whole, so the others travel unchanged.
struct SauceRecord {
  std::string title;   // blanks and NULs at the right dropped
  std::string author;
  std::string group;
  int width = 0;       // TInfo1 of a character file: columns, 0 when not given
  bool iceColours = false;
  std::string bytes;   // the 128 bytes of the record
  std::string comments;  // the COMNT block before it, when there is one
};

/// A file's design and its trailer taken apart: the text before the Ctrl-Z (or the end), and
/// the record where the file ends in one.
struct DesignBytes {
  std::string_view text;
  std::string_view body;  // every byte before the trailer: an Avatar reader finds its own end in it
  std::optional<SauceRecord> sauce;
};
DesignBytes SplitDesign(std::string_view file);

/// The design's credits as a caption shows them: "Title" by Author / Group (untitled where the
/// record gives no title; the author and the group where given).
std::string CreditsOf(const SauceRecord& sauce);

/// The record for a file made from the design: the same fields, with the size of the new text,
/// its data and file type (character: 1; ASCII 0, ANSI 1, Avatar 5) and its number of rows; the
/// Ctrl-Z, the comment block and the record, to put after the text.
std::string SauceTrailer(const SauceRecord& sauce, std::size_t textSize, int fileType, int rows);

inline constexpr int kSauceAscii = 0;
inline constexpr int kSauceAnsi = 1;
inline constexpr int kSauceAvatar = 5;

}  // namespace skorvel
