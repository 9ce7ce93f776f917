// DOS wildcard matching: the census and search patterns, case, "?" at the end, names without a dot.
#include "dos/command/wildcard.h"

#include <gtest/gtest.h>

namespace dos::command {
namespace {

// Runs a table of patterns and names through Wildcard::Matches and compares each answer with the
// expected one; a new case needs only a new row.
struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

// In "LOGO?.ANS" the "?" is left over once LOGO is used up, and is skipped. In "L?GO.ANS" it takes
// the G of LGO, so the pattern's G meets O and fails. "*1.ans" matches LOGO11 only because the
// star goes back and takes the first 1 too.
const MatchCase kMatchCases[] = {
    {"LOGO*.ans", "LOGO1.ANS", true},
    {"LOGO*.ans", "logo12.ans", true},
    {"LOGO*.ans", "LOGO.ans", true},
    {"LOGO*.ans", "LOGOTYPE.Ans", true},
    {"LOGO*.ans", "LOGO1.ASC", false},
    {"LOGO*.ans", "XLOGO1.ANS", false},
    {"LOGO*.ans", "LOGO1.ANSI", false},
    {"LOGO*.ans", "LOGO1", false},
    {"skorvel*.ctl", "SKORVEL.CTL", true},
    {"skorvel*.ctl", "skorvel2.ctl", true},
    {"skorvel*.ctl", ".skorvel.ctl", false},
    {"skorvel*.ctl", "skorvel.ctl.bak", false},
    {"*.*", "README", true},
    {"*.*", "a.b.c", true},
    {"*", "a.b", true},
    {"LOGO*", "LOGO1.ANS", true},
    {"*.", "README", true},
    {"*.", "README.TXT", false},
    {"LOGO?.ANS", "LOGO1.ANS", true},
    {"LOGO?.ANS", "LOGO.ANS", true},
    {"LOGO?.ANS", "LOGO12.ANS", false},
    {"L?GO.ANS", "LGO.ANS", false},
    {"*1.ans", "LOGO11.ANS", true},
    {"*a*b.x", "xaxxb.X", true},
    {"*a*b.x", "xaxxbc.x", false},
    {"a.b.c", "A.B.C", true},
    {"CONFIG.RA", "config.ra", true},
    {"CONFIG.RA", "CONFIG.RAX", false},
};

TEST(Wildcard, Cases) {
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row.
  for (const MatchCase& c : kMatchCases)
    EXPECT_EQ(Wildcard(c.pattern).Matches(c.name), c.matches) << c.pattern << " against " << c.name;
}

}  // namespace
}  // namespace dos::command
