// Whole runs on a copy of the example BBS: the host names its screens and state files end up with.
#include <gtest/gtest.h>

#include <set>

#include "support/rotation_site.h"
#include "support/site_fixture.h"

namespace skorvel::testing {
namespace {

using Names = std::set<std::string>;

// The example site with a control file for node 2 beside the single node's, run through the
// built-in interpreter or through skorvel-command named by COMSPEC.
class ExampleCopy : public SiteFixture {
 public:
  explicit ExampleCopy(bool external)
      : SiteFixture({"Harbour Light BBS", "Mara Quillon", "Port Avel, Northshore", "C:\\RA\\TXT\\"}) {
    for (const auto& [name, bytes] : FilesBelow(SourceDir() + "/examples/site")) Write(name, bytes);
    Write("SKORVEL/skorvel2.CTL", Read("SKORVEL/skorvel.CTL"));
    if (external) {
      SetEnv("SKORVEL_DRIVES", DrivesValue() + ";D=" + BuildDir());
      SetEnv("COMSPEC", CommandOnDriveD());
    }
  }

  // Runs for no node and for node 2, `times` each in turn; every run must end normally.
  void RunNodes(int times) const {
    for (int run = 1; run <= times; ++run)
      for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"#2"}}) {
        const ProgramResult result = Run(args);
        EXPECT_EQ(result.out.find(" in module SKORVEL at "), std::string::npos) << result.out;
        EXPECT_NE(result.out.find(" Using file  : LOGO"), std::string::npos) << result.out;
      }
  }

  Names FileNames() const {
    Names names;
    for (const auto& [name, bytes] : Files()) names.insert(name);
    return names;
  }
};

// The outputs of one node ("" or "2") as new files: upper case.
Names NewOutputs(const std::string& node) {
  Names names;
  for (const char* screen : {"WELCOME.ANS", "WELCOME.ASC", "WELCOME.AVT", "NEWS.ANS", "NEWS.ASC", "GOODBYE.ANS",
                             "GOODBYE.ASC"}) {
    std::string name = screen;
    name.insert(name.find('.'), node);
    names.insert("RA/TXT/" + name);
  }
  names.insert("SKORVEL/SKORVEL" + node + ".NUM");
  return names;
}

Names Joined(Names names, const Names& more) {
  names.insert(more.begin(), more.end());
  return names;
}

TEST(HostNames, RunsForNoNodeAndNodeTwoMakeTheirFilesInUpperCase) {
  for (const bool external : {false, true}) {
    SCOPED_TRACE(external ? "COMSPEC" : "built-in");
    ExampleCopy site(external);
    const Names before = site.FileNames();
    site.RunNodes(2);
    EXPECT_EQ(site.FileNames(), Joined(Joined(before, NewOutputs("")), NewOutputs("2")));
    for (const std::string node : {"", "2"}) {
      EXPECT_EQ(site.Read("RA/TXT/WELCOME" + node + ".ANS"), site.Read("RA/TXT/LOGO2.ans")) << node;
      EXPECT_EQ(site.Read("RA/TXT/NEWS" + node + ".ASC"), site.Read("RA/TXT/DEF2.ASC")) << node;
      EXPECT_EQ(site.Read("SKORVEL/SKORVEL" + node + ".NUM"), " 2 \r\n 2 \r\n 2 \r\n") << node;
    }
  }
}

// A run copies each variant over the screen it replaces and saves the state file where it is:
// the names there before stay as they were spelled, whoever made them.
TEST(HostNames, ExistingScreensAndStateFilesKeepTheirNames) {
  struct Case {
    const char* label;
    std::vector<std::string> welcome;  // the ANSI, ASCII and Avatar screens, made before the runs
    std::string stateFile;             // made before the runs
  };
  const std::vector<Case> cases = {
      {"made by DOS", {"RA/TXT/WELCOME.ANS", "RA/TXT/WELCOME.ASC", "RA/TXT/WELCOME.AVT"}, "SKORVEL/SKORVEL.NUM"},
      {"made on the host", {"RA/TXT/welcome.ans", "RA/TXT/Welcome.asc", "RA/TXT/WELCOME.avt"}, "SKORVEL/skorvel.num"},
  };
  for (const bool external : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(external ? "COMSPEC: " : "built-in: ") + c.label);
      ExampleCopy site(external);
      for (const std::string& name : c.welcome) site.Write(name, "old");
      site.Write(c.stateFile, " 1 \r\n 1 \r\n 1 \r\n");
      Names expected = Joined(site.FileNames(), NewOutputs("2"));
      for (const char* screen : {"NEWS.ANS", "NEWS.ASC", "GOODBYE.ANS", "GOODBYE.ASC"})
        expected.insert(std::string("RA/TXT/") + screen);
      site.RunNodes(1);
      EXPECT_EQ(site.FileNames(), expected);
      EXPECT_EQ(site.Read(c.stateFile), " 2 \r\n 2 \r\n 2 \r\n");
      const std::vector<std::string> variants = {"RA/TXT/LOGO2.ans", "RA/TXT/LOGO2.asc", "RA/TXT/LOGO2.avt"};
      for (std::size_t i = 0; i < variants.size(); ++i)
        EXPECT_EQ(site.Read(c.welcome[i]), site.Read(variants[i])) << c.welcome[i];
    }
  }
}

// Names that differ only in letter case are one DOS name, the first in byte order: a variant
// made in DOS beside the host's is counted once, and a control file saved in DOS is the one read.
TEST(HostNames, CaseTwinsAreOneFile) {
  for (const bool external : {false, true}) {
    SCOPED_TRACE(external ? "COMSPEC" : "built-in");
    ExampleCopy site(external);
    site.Write("RA/TXT/LOGO3.ANS", VariantBytes("LOGO3.ANS"));  // beside LOGO3.ans
    site.Write("SKORVEL/SKORVEL.CTL", ControlFile("Y", "", "", {{"LOGO", "WELCOME"}}));  // beside skorvel.CTL
    site.Write("SKORVEL/SKORVEL.NUM", " 3 \r\n");
    const ProgramResult result = site.Run();
    EXPECT_EQ(result.out, RunHeader({"Harbour Light BBS", "Mara Quillon", "Port Avel, Northshore"}) +
                              EntryReport("LOGO", "WELCOME", "LOGO1") + "\r\n");
    EXPECT_EQ(site.Read("SKORVEL/SKORVEL.NUM"), " 1 \r\n");
    site.Write("SKORVEL/SKORVEL.NUM", " 2 \r\n");
    site.Run();
    EXPECT_EQ(site.Read("RA/TXT/WELCOME.ANS"), VariantBytes("LOGO3.ANS"));
  }
}

}  // namespace
}  // namespace skorvel::testing
