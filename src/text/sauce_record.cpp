// The SAUCE record read and written at its fixed offsets, little-endian numbers.
#include "text/sauce_record.h"

namespace skorvel {
namespace {

constexpr char kEndOfText = '\x1a';
// Offsets count from the first byte of the record, and each text field starts where the one before
// it ends: 7 + 35 = 42, 42 + 20 = 62.
constexpr std::size_t kTitleAt = 7, kTitleSize = 35;
constexpr std::size_t kAuthorAt = 42, kAuthorSize = 20;
constexpr std::size_t kGroupAt = 62, kGroupSize = 20;
constexpr std::size_t kFileSizeAt = 90;
constexpr std::size_t kDataTypeAt = 94, kFileTypeAt = 95;
constexpr std::size_t kWidthAt = 96, kRowsAt = 98;
constexpr std::size_t kCommentsAt = 104, kFlagsAt = 105;
constexpr std::size_t kCommentLine = 64;
constexpr std::string_view kCommentMark = "COMNT";
constexpr unsigned char kIceFlag = 0x01;
constexpr unsigned char kCharacterData = 1;

// The cast keeps bytes from 0x80 up positive where char is signed; otherwise a width or comment
// count would come out wrong.
unsigned Byte(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

// Blanks and NULs both count as padding, so a field holding nothing else becomes an empty string,
// which CreditsOf tests for.
std::string Field(std::string_view record, std::size_t at, std::size_t size) {
  std::string_view field = record.substr(at, size);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\0')) field.remove_suffix(1);
  return std::string(field);
}

// Writes the lowest byte first over positions that must already exist: 0x1234 in 4 bytes becomes
// 34 12 00 00. Bits above the given size are dropped.
void PutNumber(std::string& record, std::size_t at, std::uint32_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) record[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

// The text and body returned are views into the caller's bytes, which must outlive them; the
// record's strings are copies.
DesignBytes SplitDesign(std::string_view file) {
  DesignBytes design;
  std::size_t textEnd = file.size();
  // The size test comes first because the subtraction would wrap round for a file shorter than a
  // record.
  if (file.size() >= kSauceSize && file.substr(file.size() - kSauceSize, 7) == "SAUCE00") {
    SauceRecord sauce;
    sauce.bytes = file.substr(file.size() - kSauceSize);
    const std::string_view record = sauce.bytes;
    sauce.title = Field(record, kTitleAt, kTitleSize);
    sauce.author = Field(record, kAuthorAt, kAuthorSize);
    sauce.group = Field(record, kGroupAt, kGroupSize);
    // For other data types width stays 0 and iceColours stays false.
    if (Byte(record, kDataTypeAt) == kCharacterData) {
      sauce.width = static_cast<int>(Byte(record, kWidthAt) | Byte(record, kWidthAt + 1) << 8);
      sauce.iceColours = (Byte(record, kFlagsAt) & kIceFlag) != 0;
    }
    textEnd = file.size() - kSauceSize;
    // One comment line makes a block of 5 + 64 = 69 bytes. It is taken off the end only when it
    // fits and starts with the mark; otherwise those bytes stay in the body.
    const std::size_t block = kCommentMark.size() + kCommentLine * Byte(record, kCommentsAt);
    if (Byte(record, kCommentsAt) > 0 && textEnd >= block &&
        file.substr(textEnd - block, kCommentMark.size()) == kCommentMark) {
      sauce.comments = file.substr(textEnd - block, block);
      textEnd -= block;
    }
    design.sauce = std::move(sauce);
  }
  design.body = file.substr(0, textEnd);
  // The text ends at its first Ctrl-Z: what follows is the trailer, or nothing a screen shows.
  design.text = file.substr(0, std::min(textEnd, file.substr(0, textEnd).find(kEndOfText)));
  return design;
}

// Starts from the bytes kept by SplitDesign, which must be the full record. Changes to title,
// author, group or width in the struct do not reach the result.
std::string SauceTrailer(const SauceRecord& sauce, std::size_t textSize, int fileType, int rows) {
  std::string record = sauce.bytes;
  PutNumber(record, kFileSizeAt, static_cast<std::uint32_t>(textSize), 4);
  record[kDataTypeAt] = static_cast<char>(kCharacterData);
  record[kFileTypeAt] = static_cast<char>(fileType);
  PutNumber(record, kWidthAt, 80, 2);
  PutNumber(record, kRowsAt, static_cast<std::uint32_t>(rows), 2);
  // The comment block goes directly before the record, where SplitDesign looks for it.
  return std::string(1, kEndOfText) + sauce.comments + record;
}

std::string CreditsOf(const SauceRecord& sauce) {
  std::string line = sauce.title.empty() ? "untitled" : "\"" + sauce.title + "\"";
  if (!sauce.author.empty()) line += " by " + sauce.author;
  if (!sauce.group.empty()) line += " / " + sauce.group;
  return line;
}

}  // namespace skorvel
