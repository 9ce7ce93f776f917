// skorvel-convert: the ASCII and Avatar screens of ANSI designs, as a program of its own.
#pragma once

namespace skorvel::convert {

/// Reads the options and operands, sets up the drives, takes on the BBS's rights, makes the
/// files and shows one line for each. 0 when every file is made or left, 1 when one could not
/// be made, 2 when nothing could start (a usage error, the drives, the rights, a site that
/// cannot be read).
int RunConvert(int argc, const char* const* argv);

}  // namespace skorvel::convert
