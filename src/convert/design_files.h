// The files of one design made on the drives: read its ANSI file, write each missing format
// beside it (or over it, when asked), and say what became of each.
#pragma once

#include <string>
#include <vector>

#include "convert/ascii_screen.h"

namespace dos {
struct RunDrives;
}

namespace skorvel::convert {

struct ConvertOptions {
  bool replace = false;  // a format file that is there is made anew too
  bool dryRun = false;   // nothing is written: the lines say what would be
  AsciiGlyphs glyphs = AsciiGlyphs::kCodePage437;
};

/// One design: the DOS name of its ANSI file and of the files to make from it (empty: not made).
struct DesignJob {
  std::string ansi;
  std::string ascii;
  std::string avatar;
};

/// What became of one file: its line, and whether it failed.
struct FileOutcome {
  std::string line;
  bool made = false;
  bool failed = false;
};

/// The ANSI file no larger than this is read; a larger one is no screen of a BBS.
inline constexpr std::uint64_t kMaxDesignBytes = 8u << 20;

/// Makes the job's files, each written whole under a temporary name beside its target and
/// renamed into place, never through a link; a file that is there is left unless `replace`.
/// A failure of one file is its line, and the others go on. One line per file. The names are
/// DOS names on the drives.
std::vector<FileOutcome> MakeDesignFiles(dos::RunDrives& drives, const DesignJob& job, const ConvertOptions& options);

}  // namespace skorvel::convert
