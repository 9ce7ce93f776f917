// Every design of the corpus: the screen its Avatar file draws is the screen its ANSI file draws,
// and its ASCII file holds that screen's characters. The pictures of the same are compared
// through libansilove where the gallery is built (tests/pictures).
#include <gtest/gtest.h>

#include "convert/ansi_screen.h"
#include "convert/ascii_screen.h"
#include "convert/avatar_reader.h"
#include "convert/design_formats.h"
#include "text/sauce_record.h"
#include "support/ansi_corpus.h"
#include "support/screen_rows.h"

namespace skorvel::convert {
namespace {

TEST(RoundTrip, TheAvatarFileOfEachCorpusDesignDrawsItsScreen) {
  for (const testing::CorpusDesign& design : testing::AnsiCorpus()) {
    const Screen ansi = ReadAnsiScreen(SplitDesign(design.bytes).text);
    const DesignFormats formats = FormatsOfAnsi(design.bytes, AsciiGlyphs::kCodePage437);
    const Screen avatar = ReadAvatarScreen(SplitDesign(formats.avatar).body);
    EXPECT_EQ(testing::ScreenRows(avatar).size(), testing::ScreenRows(ansi).size()) << design.name;
    int differing = 0;
    for (int row = 0; row < ansi.Rows(); ++row)
      for (int column = 0; column < kColumns; ++column) {
        const Cell& a = ansi.At(row, column);
        const Cell& b = avatar.At(row, column);
        // A blank shows its background alone, and a cell nothing drew in shows as a plain blank.
        const bool same = ShowsBlack(a) ? ShowsBlack(b)
                                        : a.glyph == b.glyph && (a.glyph == ' ' ? (a.attribute & 0xF0) == (b.attribute & 0xF0)
                                                                                : a.attribute == b.attribute);
        differing += same ? 0 : 1;
      }
    EXPECT_EQ(differing, 0) << design.name;
    EXPECT_EQ(SplitDesign(formats.ascii).text, AsciiScreen(ansi)) << design.name;
    EXPECT_EQ(formats.cut, false) << design.name;
  }
}

}  // namespace
}  // namespace skorvel::convert
