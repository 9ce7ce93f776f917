// An ANSI or ASCII screen drawn as a PNG picture by libansilove, as the BBS's callers see it.
#pragma once

#include <optional>
#include <string>

namespace skorvel::gallery {

struct Picture {
  std::string png;
  int width = 0;   // pixels: 80 columns of 8
  int height = 0;  // pixels: 16 a row
};

/// The screen in the host file drawn in the IBM PC font, 80 columns; none when libansilove
/// cannot read or draw it. The file is only read.
std::optional<Picture> DrawScreen(const std::string& hostPath);

}  // namespace skorvel::gallery
