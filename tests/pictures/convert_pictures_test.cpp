// The pictures libansilove draws of each corpus design: of its ANSI file, and of the ANSI
// written back from the screen its Avatar file draws, pixel for pixel the same; of its ASCII
// file, and of the ANSI file with its colours taken out, the same. Built where the gallery is.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <optional>

#include "convert/ansi_writer.h"
#include "convert/avatar_reader.h"
#include "convert/design_formats.h"
#include "text/sauce_record.h"
#include "gallery/screen_picture.h"
#include "support/ansi_corpus.h"

namespace skorvel::testing {
namespace {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  bool operator==(const Pixels&) const = default;
};

// The picture's pixels, whatever the PNG's palette and chunks.
std::optional<Pixels> Decoded(const std::optional<gallery::Picture>& picture) {
  if (!picture) return std::nullopt;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, picture->png.data(), picture->png.size()) == 0) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Pixels pixels{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  pixels.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.rgb.data(), 0, nullptr) == 0) return std::nullopt;
  return pixels;
}

std::optional<Pixels> Drawn(std::string_view ansi, bool iceColours) {
  return Decoded(gallery::DrawAnsiText(ansi, iceColours));
}

// The ANSI text with every SGR sequence taken out: the design in grey on black.
std::string WithoutColours(std::string_view ansi) {
  std::string plain;
  for (std::size_t at = 0; at < ansi.size(); ++at) {
    if (ansi[at] == '\x1b' && at + 1 < ansi.size() && ansi[at + 1] == '[') {
      std::size_t end = at + 2;
      while (end < ansi.size() && ((ansi[end] >= '0' && ansi[end] <= '9') || ansi[end] == ';')) ++end;
      if (end < ansi.size() && ansi[end] == 'm') {
        at = end;
        continue;
      }
    }
    plain += ansi[at];
  }
  return plain;
}

TEST(ConvertPictures, TheAvatarFileDrawsTheAnsiFilesPictureAndTheAsciiFileItsPictureWithoutColours) {
  int compared = 0;
  for (const CorpusDesign& design : AnsiCorpus()) {
    SCOPED_TRACE(design.name);
    const convert::DesignFormats formats = convert::FormatsOfAnsi(design.bytes, convert::AsciiGlyphs::kCodePage437);
    const convert::Screen avatar = convert::ReadAvatarScreen(skorvel::SplitDesign(formats.avatar).body);
    const std::string written = convert::AnsiOfScreen(avatar);
    // Drawn as the file asks: with iCE colours (its SAUCE says so) each blink bit is a bright
    // background, which the picture shows; without them it blinks, which no picture shows.
    const std::optional<skorvel::SauceRecord> sauce = skorvel::SplitDesign(design.bytes).sauce;
    const bool ice = sauce && sauce->iceColours;
    const std::optional<Pixels> original = Drawn(design.bytes, ice);
    ASSERT_TRUE(original);
    ASSERT_GT(original->height, 0);
    EXPECT_TRUE(Drawn(written, ice) == original) << "the ANSI of the .avt draws another picture";
    const std::string_view text = skorvel::SplitDesign(design.bytes).text;
    const std::optional<Pixels> plain = Drawn(WithoutColours(text), false);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(Drawn(formats.ascii, false) == plain) << "the .asc draws another picture than the ANSI without colours";
    ++compared;
  }
  EXPECT_GE(compared, 20);
}

// The judge itself tells pictures apart: a design and one glyph off it differ.
TEST(ConvertPictures, TheComparisonSeesOneGlyph) {
  EXPECT_FALSE(Drawn("\x1b[31mHello", false) == Drawn("\x1b[31mHellp", false));
  EXPECT_FALSE(Drawn("\x1b[31mHello", false) == Drawn("\x1b[32mHello", false));
  EXPECT_FALSE(Drawn("\x1b[5;41mX", true) == Drawn("\x1b[41mX", true));
  EXPECT_TRUE(Drawn("\x1b[5;41mX", false) == Drawn("\x1b[41mX", false));
}

}  // namespace
}  // namespace skorvel::testing
