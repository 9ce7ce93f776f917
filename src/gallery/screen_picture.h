// An ANSI or ASCII screen drawn as a PNG picture by libansilove, as the BBS's callers see it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skorvel::gallery {

struct Picture {
  std::string png;
  int width = 0;   // pixels: 80 columns of 8
  int height = 0;  // pixels: 16 a row
  bool cut = false;  // the screen reaches below its first kMostRows rows, which alone are drawn
};

/// The screen in the host file drawn in the IBM PC font, 80 columns, at most kMostRows rows of
/// it, the blink bit as a bright background with `iceColours`; none when libansilove cannot
/// read or draw it. The file is only read.
std::optional<Picture> DrawScreen(const std::string& hostPath, bool iceColours = false);

/// ANSI text in memory drawn as DrawScreen draws a file, at most kMostRows rows of it: no file
/// is made for it.
std::optional<Picture> DrawAnsiText(std::string_view ansi, bool iceColours = false);

}  // namespace skorvel::gallery
