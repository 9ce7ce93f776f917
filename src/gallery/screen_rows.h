// How far down a screen reaches: a picture's memory grows with its rows, not with its bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace skorvel::gallery {

/// The most rows of a screen the page draws: 40 screens of a BBS's 25 rows, more than any
/// design a caller scrolls through, and few enough that one drawing (640 pixels by 16 a row)
/// stays within tens of megabytes however long the file is.
inline constexpr int kMostRows = 1000;

/// The part of a screen that is drawn.
struct DrawnPart {
  std::size_t length = 0;  // the bytes drawn: all, or those before the first that reaches row `rows`
  bool cut = false;        // something after them would have been drawn
};

/// How much of an ANSI (or plain ASCII) screen stays above its row `rows` as a terminal of 80
/// columns draws it: line ends, wraps, tabs and the cursor commands that move down, up or to a
/// row (ESC[nB, ESC[nA, ESC[r;cH, ESC[s, ESC[u, ...). Counted on the side of more rows where a
/// drawer may differ (a wrap right at column 80, a cursor moved past the right edge), so that
/// no drawing of the part is taller than `rows`.
DrawnPart PartWithinRows(std::string_view screen, int rows);

}  // namespace skorvel::gallery
