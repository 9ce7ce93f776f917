// The SAUCE trailer: found only where it is, its fields read, written anew for a new file.
#include "text/sauce_record.h"

#include <gtest/gtest.h>

namespace skorvel {
namespace {

// Builds a record whose parts must add up to 128 bytes in this order, since SplitDesign finds it
// by counting back from the end of the file. Title and author are padded with blanks and the group
// with NULs, so both kinds of padding are tried.
std::string Record(unsigned char flags, unsigned char comments = 0, unsigned char dataType = 1) {
  std::string record = "SAUCE00";
  record += std::string("Harbour Light") + std::string(35 - 13, ' ');
  record += std::string("Artist") + std::string(14, ' ');
  record += std::string("Group") + std::string(15, '\0');
  record += "20270102";
  // The explicit length keeps the NULs; without it the string would stop at the first one.
  record += std::string("\x05\x00\x00\x00", 4);
  record += static_cast<char>(dataType);
  record += '\x01';
  record += std::string("\x50\x00\x03\x00\x00\x00\x00\x00", 8);
  record += static_cast<char>(comments);
  record += static_cast<char>(flags);
  record += std::string(22, '\0');
  return record;
}

TEST(SauceRecord, ReadsTheFieldsAndEndsTheTextAtItsCtrlZ) {
  // The file needs a name of its own because design.text is a view into it.
  const std::string file = "\x1b[31mHello\x1a" + Record(1);
  const DesignBytes design = SplitDesign(file);
  EXPECT_EQ(design.text, "\x1b[31mHello");
  ASSERT_TRUE(design.sauce);
  EXPECT_EQ(design.sauce->title, "Harbour Light");
  EXPECT_EQ(design.sauce->author, "Artist");
  EXPECT_EQ(design.sauce->group, "Group");
  EXPECT_EQ(design.sauce->width, 80);
  EXPECT_TRUE(design.sauce->iceColours);
  EXPECT_FALSE(SplitDesign("A\x1a" + Record(0)).sauce->iceColours);
  // The flags mean iCE colours only for character data.
  EXPECT_FALSE(SplitDesign("A\x1a" + Record(1, 0, 5)).sauce->iceColours);
}

TEST(SauceRecord, TakesTheCommentBlockBeforeIt) {
  const std::string comment = "COMNT" + std::string(64, 'c');
  const std::string file = "Hello\x1a" + comment + Record(0, 1);
  const DesignBytes design = SplitDesign(file);
  EXPECT_EQ(design.text, "Hello");
  ASSERT_TRUE(design.sauce);
  EXPECT_EQ(design.sauce->comments, comment);
}

TEST(SauceRecord, NoneWhereTheFileDoesNotEndInOne) {
  EXPECT_FALSE(SplitDesign("Hello").sauce);
  EXPECT_EQ(SplitDesign("Hello").text, "Hello");
  EXPECT_EQ(SplitDesign("Hel\x1alo").text, "Hel");
  // One byte more shifts the last 128 bytes to start at "AUCE00", so the record is not recognised.
  const std::string after = Record(1) + "x";
  EXPECT_FALSE(SplitDesign(after).sauce);
  // The right mark in a file of 7 bytes is not enough, as a whole record does not fit.
  EXPECT_FALSE(SplitDesign("SAUCE00").sauce);
}

TEST(SauceRecord, TheTrailerOfANewFileTellsItsOwnSizeTypeAndRows) {
  // The joined file is gone after this statement, but the copied SauceRecord owns its strings.
  const SauceRecord sauce = *SplitDesign("Hello\x1a" + Record(1)).sauce;
  const std::string trailer = SauceTrailer(sauce, 0x1234, kSauceAvatar, 7);
  ASSERT_EQ(trailer.size(), 1 + kSauceSize);
  EXPECT_EQ(trailer[0], '\x1a');
  const std::string record = trailer.substr(1);
  // Of the first 94 bytes just the four of the size may differ, with 0x1234 stored as 34 12 00 00.
  EXPECT_EQ(record.substr(0, 94), [&] {
    std::string expected = sauce.bytes.substr(0, 94);
    expected.replace(90, 4, std::string("\x34\x12\x00\x00", 4));
    return expected;
  }());
  EXPECT_EQ(record[95], kSauceAvatar);
  EXPECT_EQ(record.substr(96, 4), std::string("\x50\x00\x07\x00", 4));
  // From byte 100 on the old record must come through unchanged, including the comment count and
  // the flags.
  EXPECT_EQ(record.substr(100), sauce.bytes.substr(100));
  // Reading the trailer back shows that the title and the iCE flag survive a round trip.
  const std::string file = "AVT" + trailer;
  const DesignBytes again = SplitDesign(file);
  ASSERT_TRUE(again.sauce);
  EXPECT_EQ(again.sauce->title, "Harbour Light");
  EXPECT_TRUE(again.sauce->iceColours);
}

}  // namespace
}  // namespace skorvel
