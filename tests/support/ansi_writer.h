// A screen written back as ANSI, for the tests that draw it with libansilove beside the file
// it came from: the judge of a faithful conversion is the same picture.
#pragma once

#include <string>

#include "convert/screen.h"

namespace skorvel::testing {

/// Every drawn cell of the screen as ANSI: ESC [ 2 J where the screen was cleared, each row's
/// cells up to its last drawn one with an SGR before each change, CR LF between rows (but after
/// a full row). `colours` false writes no SGR at all: the screen with its colours taken out.
std::string AnsiOfScreen(const convert::Screen& screen, bool colours = true);

/// The ANSI text with every SGR sequence (ESC [ ... m) taken out.
std::string WithoutColours(const std::string& ansi);

}  // namespace skorvel::testing
