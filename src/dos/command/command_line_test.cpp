// The command-line grammar case by case: words, names, glued switches, redirection forms.
#include "dos/command/command_line.h"

#include <gtest/gtest.h>

namespace dos::command {
namespace {

// Checks the command-line parser and the null-device test against lists of spellings. Each table
// row pairs an input line with the fields expected from it, and one loop parses every row and
// compares field by field. The checks are EXPECT macros, so a mismatch does not stop the rows
// after it.
struct ParseCase {
  const char* label;
  const char* line;
  // When true, the other fields stay at their defaults, as the parser returns before it splits
  // anything.
  bool refused;
  std::string word;
  std::vector<std::string> names;
  // Without the slash and in upper case: "/s" is expected as "S".
  std::vector<std::string> switches;
  Redirection redirection;
  // Empty both without a redirection and for an arrow that has no valid target; the redirection
  // field tells the two apart.
  std::string target;
};

const ParseCase kParseCases[] = {
    {"word alone", "set", false, "set", {}, {}, Redirection::kNone, ""},
    {"redirection glued", "set>X.LAX", false, "set", {}, {}, Redirection::kReplace, "X.LAX"},
    {"blanks around the arrow", "set  >  x2.LAX  ", false, "set", {}, {}, Redirection::kReplace, "x2.LAX"},
    {"append", "dir>>log.txt", false, "dir", {}, {}, Redirection::kAppend, "log.txt"},
    {"append with blanks", "dir >> log.txt", false, "dir", {}, {}, Redirection::kAppend, "log.txt"},
    {"switch glued to a name", "attrib C:\\skorvel*.ctl/s>where.ctl", false, "attrib", {"C:\\skorvel*.ctl"},
     {"S"}, Redirection::kReplace, "where.ctl"},
    {"switch after a blank", "attrib C:\\*.* /S", false, "attrib", {"C:\\*.*"}, {"S"}, Redirection::kNone, ""},
    {"switch glued to the word", "dir/w", false, "dir", {}, {"W"}, Redirection::kNone, ""},
    {"two switches glued", "dir x/a/b", false, "dir", {"x"}, {"A", "B"}, Redirection::kNone, ""},
    {"unknown switch kept", "attrib x /q", false, "attrib", {"x"}, {"Q"}, Redirection::kNone, ""},
    {"copy with nul", "copy T\\LOGO3.ans T\\WELCOME2.ans>nul", false, "copy", {"T\\LOGO3.ans", "T\\WELCOME2.ans"},
     {}, Redirection::kReplace, "nul"},
    {"tabs and leading blanks", " \tDIR\tC:\\RA\\TXT\\LOGO*.ans\t>S", false, "DIR", {"C:\\RA\\TXT\\LOGO*.ans"}, {},
     Redirection::kReplace, "S"},
    {"redirection in the middle", "dir >out.txt x.ans", false, "dir", {"x.ans"}, {}, Redirection::kReplace,
     "out.txt"},
    {"word ends at the arrow", "cd>drv", false, "cd", {}, {}, Redirection::kReplace, "drv"},
    {"arrow without a target", "set >", false, "set", {}, {}, Redirection::kReplace, ""},
    {"second redirection", "set >a >b", false, "set", {}, {}, Redirection::kReplace, ""},
    {"input redirection", "set <x", true, "", {}, {}, Redirection::kNone, ""},
    {"pipe", "set | more", true, "", {}, {}, Redirection::kNone, ""},
    {"empty line", "", false, "", {}, {}, Redirection::kNone, ""},
};

TEST(ParseCommandLine, Cases) {
  for (const ParseCase& c : kParseCases) {
    // The result holds views into the row's text, a string literal, so they stay valid for the
    // comparisons below.
    const CommandLine line = ParseCommandLine(c.line);
    EXPECT_EQ(line.refused, c.refused) << c.label;
    EXPECT_EQ(line.word, c.word) << c.label;
    // The names are views, copied into strings because vectors of different element types do not
    // compare.
    EXPECT_EQ(std::vector<std::string>(line.names.begin(), line.names.end()), c.names) << c.label;
    EXPECT_EQ(line.switches, c.switches) << c.label;
    EXPECT_EQ(line.redirection, c.redirection) << c.label;
    EXPECT_EQ(line.target, c.target) << c.label;
  }
}

TEST(IsNullDevice, Spellings) {
  // In "NUL:" the last colon is dropped first; taken as a drive colon, it would leave an empty
  // last part.
  for (const char* name : {"nul", "NUL", "Nul.txt", "C:\\RA\\NUL", "c:nul", "X:/dir/nul.ext", "NUL:", "c:\\nul:"})
    EXPECT_TRUE(IsNullDevice(name)) << name;
  // The whole last part must match, up to its first dot: "NUL\x" is judged by "x", and "C:" by
  // "C".
  for (const char* name : {"null", "nul1", "anul", "NUL\\x", "C:\\NULL.TXT", "", ":", "C:"}) EXPECT_FALSE(IsNullDevice(name)) << name;
}

}  // namespace
}  // namespace dos::command
