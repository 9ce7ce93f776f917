// The manual pages in man/: man renders them without a warning, with the sections a reader looks for.
#include <gtest/gtest.h>

#include <sstream>

#include "support/needed_tool.h"
#include "support/program.h"

namespace skorvel::testing {
namespace {

// Renders each page of a fixed table with the installed man program, then walks the text line by
// line, checking its width and gathering the section headings to compare with the table.
struct ManualPage {
  std::string file;
  std::vector<std::string> headings;  // in the order they must appear
};

// Display columns of a UTF-8 line: man renders hyphens and quotes as characters of several bytes.
std::size_t Columns(const std::string& line) {
  std::size_t columns = 0;
  // Continuation bytes have the form 10xxxxxx and are not counted, so a hyphen rendered as E2 80
  // 90 adds one column, not three. Double-width or combining characters would be miscounted.
  for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

TEST(ManualPages, RenderWithoutWarningsAndHoldTheirSections) {
  if (NeededTool("/usr/bin/man", "man-db").empty()) return;
  const std::vector<ManualPage> pages = {
      {"skorvel.1",
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "FILES", "CHOICE OF THE VARIANT",
        "EXIT STATUS", "DIAGNOSTICS", "NOTES", "DOS EMULATORS", "EXAMPLES", "SEE ALSO"}},
      {"skorvel-config-ra.1", {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES", "SEE ALSO"}},
      {"skorvel-gallery.1",
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "EXIT STATUS", "DIAGNOSTICS", "EXAMPLES",
        "SEE ALSO"}},
      {"skorvel-command.1",
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "COMMANDS", "ENVIRONMENT", "EXIT STATUS", "EXAMPLES",
        "SEE ALSO"}},
      {"skorvel-convert.1",
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "EXIT STATUS", "EXAMPLES", "SEE ALSO"}},
      {"skorvel-serve.1",
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "FILES", "EXIT STATUS", "DIAGNOSTICS",
        "EXAMPLES", "SEE ALSO"}},
  };
  for (const ManualPage& page : pages) {
    SCOPED_TRACE(page.file);
    // -l formats the given file itself instead of searching the installed pages, and the fixed
    // width and locale keep the output independent of the caller's terminal.
    const ProgramResult man = RunProgram(
        "/usr/bin/man", {{"--warnings=all", "-l", SourceDir() + "/man/" + page.file},
                         {{"MANWIDTH", "80"}, {"LANG", "C.UTF-8"}, {"PATH", "/usr/bin:/bin"}}, "", ""});
    EXPECT_EQ(man.status, 0);
    // Formatter warnings arrive here and need not change the exit status, so the status alone
    // would miss them.
    EXPECT_EQ(man.err, "");

    std::vector<std::string> headings;
    std::istringstream lines(man.out);
    std::string line;
    while (std::getline(lines, line)) {
      EXPECT_LE(Columns(line), 80u) << line;
      // Body text is indented, so a capital in the first column marks a heading; the title line,
      // such as SKORVEL(1), also starts there and is left out by its "(1)".
      if (!line.empty() && line[0] >= 'A' && line[0] <= 'Z' && line.find("(1)") == std::string::npos)
        headings.push_back(line);
    }
    // Whole lists are compared: a section added to a page fails here until the table names it in
    // its place.
    EXPECT_EQ(headings, page.headings);
  }
}

}  // namespace
}  // namespace skorvel::testing
