// The text operations: upper-casing, trimming, substrings, positions, codes, comparison.
#include "support/failure_of.h"
#include "text/text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dos/failure.h"

namespace skorvel {
namespace {

TEST(Text, UpperCaseChangesOnlyAtoZ) {
  EXPECT_EQ(UpperCase("node #a1z"), "NODE #A1Z");
  EXPECT_EQ(UpperCase("`{@["), "`{@[");  // the neighbours of a, z, A and Z stay
  // Bytes from 128 up must come back as they went in. A locale-aware conversion could turn \xe1
  // into another letter, which is why the row holds such codes and not only ASCII.
  EXPECT_EQ(UpperCase("\x82\xe1\xff"), "\x82\xe1\xff");
}

TEST(Text, TrimRemovesOnlyBlanks) {
  struct Case {
    const char* text;
    const char* left;
    const char* right;
    const char* both;
  };
  // The all-blank row must come out empty from each of the three calls. In the tab row the left
  // trim finds a tab first and stops there, so only the blank at the right end goes.
  const Case cases[] = {
      {"", "", "", ""},
      {"   ", "", "", ""},
      {"  LOGO  ", "LOGO  ", "  LOGO", "LOGO"},
      {"\tLOGO ", "\tLOGO ", "\tLOGO", "\tLOGO"},
      {" A B ", "A B ", " A B", "A B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimLeft(c.text), c.left) << '"' << c.text << '"';
    EXPECT_EQ(TrimRight(c.text), c.right) << '"' << c.text << '"';
    EXPECT_EQ(Trim(c.text), c.both) << '"' << c.text << '"';
  }
}

TEST(Text, Substrings) {
  EXPECT_EQ(LeftPart("LOGO12", 0), "");
  EXPECT_EQ(LeftPart("LOGO12", 4), "LOGO");
  EXPECT_EQ(LeftPart("LOGO12", 6), "LOGO12");
  EXPECT_EQ(LeftPart("LOGO12", 99), "LOGO12");
  EXPECT_EQ(RightPart("LOGO12", 0), "");
  EXPECT_EQ(RightPart("LOGO12", 2), "12");
  EXPECT_EQ(RightPart("LOGO12", 99), "LOGO12");
  EXPECT_EQ(MiddlePart("NODE #12", 7, 1), "1");
  // "NODE #12" has 8 characters, so start 7 leaves two and the count of 99 is cut down to them.
  // Starts 9 and 50 lie past the end and give an empty text, not a failure.
  EXPECT_EQ(MiddlePart("NODE #12", 7, 99), "12");
  EXPECT_EQ(MiddlePart("NODE #12", 8, 1), "2");
  EXPECT_EQ(MiddlePart("NODE #12", 9, 1), "");
  EXPECT_EQ(MiddlePart("NODE #12", 50, 1), "");
  EXPECT_EQ(MiddlePart("NODE #12", 1, 0), "");
  EXPECT_EQ(MiddlePart("", 1, 1), "");
}

TEST(Text, IllegalFunctionCalls) {
  struct Case {
    const char* label;
    // Held as a callable so that the failure arises inside FailureMessageOf, not while the table
    // is built.
    std::function<void()> call;
  };
  const Case cases[] = {
      {"left part, negative count", [] { LeftPart("ABC", -1); }},
      {"right part, negative count", [] { RightPart("ABC", -1); }},
      {"middle part, start 0", [] { MiddlePart("ABC", 0, 1); }},
      {"middle part, negative count", [] { MiddlePart("ABC", 1, -1); }},
  };
  for (const Case& c : cases) EXPECT_EQ(testing::FailureMessageOf(c.call), "Illegal function call") << c.label;
}

TEST(Text, PositionOf) {
  EXPECT_EQ(PositionOf("NODE #12", "#"), 6);
  EXPECT_EQ(PositionOf("##", "#"), 1);
  EXPECT_EQ(PositionOf("LOGO", "#"), 0);
  EXPECT_EQ(PositionOf("logo", "LOGO"), 0);  // codes compared exactly
  // The first of two matches counts: ".ANS" also stands at 6.
  EXPECT_EQ(PositionOf("A.ANS.ANS", ".ANS"), 2);
  EXPECT_EQ(PositionOf("", "#"), 0);
}

}  // namespace
}  // namespace skorvel
