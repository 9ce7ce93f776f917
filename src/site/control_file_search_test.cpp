// The search's test of one attrib listing line: which node's names it accepts, and the path it gives.
#include "site/control_file_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/run_drives.h"

namespace skorvel {
namespace {

// Feeds FittingPath one listing line at a time from a table, with no drive and no attrib involved.
// A row pairs a node with a line and the path expected back, where an empty path means the line is
// refused. The loop builds a new context for each row, so no node setting carries over to the
// next.
struct Case {
  const char* label;
  std::string node;  // empty: no node
  std::string line;
  std::string path;  // empty: the line does not fit
};

TEST(FittingPath, Lines) {
  const std::vector<Case> cases = {
      {"no node", "", "     A  C:\\BBS\\SKORVEL.CTL", "C:\\BBS\\SKORVEL.CTL"},
      {"case of the line kept", "", "     A  C:\\Bbs\\skorvel.ctl", "C:\\Bbs\\skorvel.ctl"},
      {"blanks after column 8 removed", "", "A       C:\\SKORVEL.CTL", "C:\\SKORVEL.CTL"},
      {"columns 1 to 8 dropped whatever they hold", "", "ABCDEFGHSKORVEL.CTL", "SKORVEL.CTL"},
      {"blanks inside the path kept", "", "     A  C:\\MY BBS\\SKORVEL.CTL", "C:\\MY BBS\\SKORVEL.CTL"},
      {"no node passes over node 1", "", "     A  C:\\SKORVEL1.CTL", ""},
      {"node 1", "1", "     A  C:\\SKORVEL1.CTL", "C:\\SKORVEL1.CTL"},
      {"node 1 passes over no node", "1", "     A  C:\\SKORVEL.CTL", ""},
      {"node 2", "2", "A    R  C:\\X\\skorvel2.CTL", "C:\\X\\skorvel2.CTL"},
      {"node 3 never fits", "3", "     A  C:\\SKORVEL3.CTL", ""},
      {"the end of the line decides", "", "     A  C:\\XSKORVEL.CTL", "C:\\XSKORVEL.CTL"},
      {"a blank after the name", "", "     A  C:\\SKORVEL.CTL ", ""},
      {"another extension", "", "     A  C:\\SKORVEL.CTX", ""},
      {"empty line", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    dos::RunDrives drives;
    RunContext context(drives);
    context.nodeMode = !c.node.empty();
    context.nodeSuffix = c.node;
    EXPECT_EQ(FittingPath(context, c.line), c.path);
  }
}

// The decision the run and the check share: one file that fits is taken, several are refused,
// and a file the run would have deleted first is passed over.
TEST(DecideControlFile, TakesTheOneThatFitsAndRefusesSeveral) {
  using Kind = ControlFileDecision::Kind;
  struct Listing {
    const char* label;
    std::string lines;
    std::string leftOut;  // a path passed over, as the check passes over the one a run deletes
    Kind kind;
    std::vector<std::string> fitting;
  };
  const std::string one = "     A  C:\\BBS\\SKORVEL2.CTL\r\n";
  const std::string other = "     A  C:\\FILES\\skorvel2.ctl\r\n";
  const std::string misfit = "     A  C:\\BBS\\SKORVEL1.CTL\r\n";
  const Listing listings[] = {
      {"nothing listed", "", "", Kind::kNoneFits, {}},
      {"another node's only", misfit, "", Kind::kNoneFits, {}},
      {"one", misfit + one, "", Kind::kTaken, {"C:\\BBS\\SKORVEL2.CTL"}},
      {"two, in the listing's order", other + misfit + one, "", Kind::kSeveralFit,
       {"C:\\FILES\\skorvel2.ctl", "C:\\BBS\\SKORVEL2.CTL"}},
      {"two, one passed over", one + other, "C:\\BBS\\SKORVEL2.CTL", Kind::kTaken, {"C:\\FILES\\skorvel2.ctl"}},
      {"the only one passed over", one, "C:\\BBS\\SKORVEL2.CTL", Kind::kNoneFits, {}},
  };
  for (const Listing& l : listings) {
    SCOPED_TRACE(l.label);
    dos::RunDrives drives;
    RunContext context(drives);
    context.nodeMode = true;
    context.nodeSuffix = "2";
    TextFile listing = TextFile::OverBytes(l.lines, "attrib");
    const ControlFileDecision decision =
        DecideControlFile(context, listing, [&](const std::string& path) { return path == l.leftOut; });
    EXPECT_EQ(decision.kind, l.kind);
    EXPECT_EQ(decision.fitting, l.fitting);
  }
}

}  // namespace
}  // namespace skorvel
