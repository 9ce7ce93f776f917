// The control file reader on a temporary drive: options, entries, node names, the table's room, refused names.
#include "site/control_file_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dos/failure.h"
#include "support/failure_of.h"
#include "support/mapped_drive.h"

namespace skorvel {
namespace {

using Names = std::vector<std::pair<std::string, std::string>>;

// Writes control files to a temporary drive, reads them with ReadControlFile and checks the
// options, the entries and the name left in the context. The fixture sets the program directory
// and the bare file name apart, as the reader expects them; the reader joins the two and stores
// the result back in controlFileName. A context that has been read into must therefore get its
// bare name again before the next read. Names that cannot be used are seen as a dos::Failure,
// whose place tells the keyword and the entry.
class ControlFileReaderTest : public ::testing::Test {
 protected:
  ControlFileReaderTest() {
    context_->programDir = "C:\\SKORVEL";
    context_->controlFileName = "skorvel.CTL";
  }

  // Changes the file name as well as the node settings: suffix "2" makes the reader look for
  // skorvel2.CTL and end each output name in 2.
  void SetNode(const std::string& suffix) {
    context_->nodeMode = true;
    context_->nodeSuffix = suffix;
    context_->controlFileName = "skorvel" + suffix + ".CTL";
  }

  // Pairs of plain strings can be compared with a list written in the test, and a mismatch prints
  // both lists.
  Names Entries() const {
    Names names;
    for (const ScreenEntry& entry : context_->entries) names.emplace_back(entry.inputName, entry.outputName);
    return names;
  }

  // WORK is the working directory, where a control file is looked for when programDir is empty.
  testing::MappedDrive drive_{"WORK"};
  // Must stay below drive_: members are made in the order they are declared, and this one calls
  // drive_.Drives().
  std::optional<RunContext> context_{std::in_place, drive_.Drives()};  // anew for each case
};

struct Case {
  const char* label;
  std::string node;  // empty: no node
  std::string content;
  bool cycle, ascii, avatar;  // each option on or off
  // As ReadControlFile leaves them: upper-cased, with the node character already given, but with
  // blanks at the right kept when there is no node.
  Names entries;
};

TEST_F(ControlFileReaderTest, Rules) {
  // Keywords count from column 1 only, so " ;ASC Y" is neither a comment nor an option. An option
  // goes by its line's last non-blank character: "AVTX=Y" is on, "CYCLE YES" ends in S and is off.
  // An entry is stored at its OUTPUT NAME line and the pending input name is then emptied, which
  // is why a second OUTPUT NAME gives {"", "D"}; the name check lets an empty name through. With
  // node 2, WELCOMES is cut to 7 characters, WELCOME, and becomes WELCOME2.
  const std::vector<Case> cases = {
      {"example", "", "; my screens\r\nCYCLE Y\r\nASC Y\r\nAVT N\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n"
                      "INPUT NAME BYE\r\nOUTPUT NAME GOODBYE\r\n",
       true, true, false, {{"LOGO", "WELCOME"}, {"BYE", "GOODBYE"}}},
      {"lower case upper-cased", "", "cycle y\r\ninput name logo\r\noutput name welcome\r\n", true, false, false,
       {{"LOGO", "WELCOME"}}},
      {"comment only in column 1", "", ";CYCLE Y\r\n ;ASC Y\r\n  CYCLE N\r\n", false, false, false, {}},
      {"comment before the keywords", "", ";INPUT NAME A\r\n;OUTPUT NAME B\r\n", false, false, false, {}},
      {"last non-blank character", "", "CYCLE YES  \r\nASCII Y\r\nAVTX=Y\r\n", false, true, true, {}},
      {"blanks after the Y", "", "CYCLE Y \r\nASC Y  \r\nAVT Y \r\n", true, true, true, {}},
      {"bare keyword ends in its own letter: off", "", "CYCLE\r\nASC\r\nAVT\r\n", false, false, false, {}},
      {"later option line wins", "", "CYCLE Y\r\nCYCLE N\r\n", false, false, false, {}},
      {"later option line wins, also to switch on", "", "CYCLE N\r\nASC N\r\nCYCLE Y\r\nASC Y\r\n", true, true,
       false, {}},
      {"prefixes need no separator", "", "INPUT NAMELOGO\r\nOUTPUT NAMEWELCOME\r\n", false, false, false,
       {{"LOGO", "WELCOME"}}},
      {"right-hand blanks kept", "", "INPUT NAME   LOGO  \r\nOUTPUT NAME WELCOME \r\n", false, false, false,
       {{"LOGO  ", "WELCOME "}}},
      {"dangling input name dropped", "", "INPUT NAME A\r\nOUTPUT NAME B\r\nINPUT NAME C\r\n", false, false, false,
       {{"A", "B"}}},
      {"second input name replaces the first", "", "INPUT NAME A\r\nINPUT NAME C\r\nOUTPUT NAME B\r\n", false, false,
       false, {{"C", "B"}}},
      {"output name without input name", "", "INPUT NAME A\r\nOUTPUT NAME B\r\nOUTPUT NAME D\r\n", false, false, false,
       {{"A", "B"}, {"", "D"}}},
      {"unknown and empty lines ignored", "", "\r\nHELLO\r\n INPUT NAME X\r\nINPUT NAME A\r\nOUTPUT NAME B", false,
       false, false, {{"A", "B"}}},
      {"node cuts to 7 and appends", "2",
       "INPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\nINPUT NAME A\r\nOUTPUT NAME WELCOMES\r\n"
       "INPUT NAME LONGINPUTNAME\r\nOUTPUT NAME AB\r\n",
       false, false, false, {{"LOGO", "WELCOME2"}, {"A", "WELCOME2"}, {"LONGINPUTNAME", "AB2"}}},
      {"node with empty output name", "3", "INPUT NAME LOGO\r\nOUTPUT NAME\r\n", false, false, false, {{"LOGO", "3"}}},
      {"node drops right-hand blanks before the cut", "1", "INPUT NAME LOGO\r\nOUTPUT NAME WEL     \r\n", false, false,
       false, {{"LOGO", "WEL1"}}},
      {"data end at Ctrl-Z", "", "INPUT NAME A\r\nOUTPUT NAME B\r\n\x1AINPUT NAME C\r\nOUTPUT NAME D\r\n", false, false,
       false, {{"A", "B"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The options are written only when their line occurs, so one switched on by the case before
    // would stay on in the same context. The new context has lost what the fixture's constructor
    // set, hence the two lines below.
    context_.emplace(drive_.Drives());
    context_->programDir = "C:\\SKORVEL";
    context_->controlFileName = "skorvel.CTL";
    // Has to follow the plain name set above, which it replaces.
    if (!c.node.empty()) SetNode(c.node);
    // Written before the read, while controlFileName is still the bare name.
    drive_.Write("SKORVEL/" + context_->controlFileName, c.content);
    ReadControlFile(*context_);
    // The parentheses make a std::string first; without them two string literals would be added,
    // which does not compile.
    EXPECT_EQ(context_->controlFileName, "C:\\SKORVEL\\" + ("skorvel" + c.node + ".CTL"));
    EXPECT_EQ(context_->cycle, c.cycle);
    EXPECT_EQ(context_->asciiScreens, c.ascii);
    EXPECT_EQ(context_->avatarScreens, c.avatar);
    EXPECT_EQ(Entries(), c.entries);
    EXPECT_EQ(drive_.Read("SKORVEL/" + ("skorvel" + c.node + ".CTL")), c.content) << "the file is only read";
  }
}

TEST_F(ControlFileReaderTest, ProgramDirJoinedAsWritten) {
  drive_.Write("SKORVEL/skorvel.CTL", "INPUT NAME A\r\nOUTPUT NAME B\r\n");
  // The join adds its own separator even after this one, and the doubled one must still lead to
  // the file.
  context_->programDir = "C:\\SKORVEL\\";
  ReadControlFile(*context_);
  EXPECT_EQ(context_->controlFileName, "C:\\SKORVEL\\\\skorvel.CTL");
  EXPECT_EQ(context_->entries.size(), 1u);
}

TEST_F(ControlFileReaderTest, WorkingDirectoryWithoutProgramDir) {
  drive_.Write("WORK/skorvel.CTL", "INPUT NAME A\r\nOUTPUT NAME B\r\n");
  // With no program directory the name is left as it is and found in WORK.
  context_->programDir.clear();
  ReadControlFile(*context_);
  EXPECT_EQ(context_->controlFileName, "skorvel.CTL");
  EXPECT_EQ(Entries(), (Names{{"A", "B"}}));
}

TEST_F(ControlFileReaderTest, FirstThirtyEntriesKept) {
  std::string content;
  // Three pairs more than the table holds, numbered from 1 so that each name tells its entry's
  // place.
  for (int i = 1; i <= 33; ++i)
    content += "INPUT NAME IN" + std::to_string(i) + "\r\nOUTPUT NAME OUT" + std::to_string(i) + "\r\n";
  drive_.Write("SKORVEL/skorvel.CTL", content);
  ReadControlFile(*context_);
  // Ends the test on a mismatch, since back() needs an entry. That the last one is IN30, not IN33,
  // shows that the later ones are dropped and do not push out earlier ones.
  ASSERT_EQ(context_->entries.size(), kMaxEntries);
  EXPECT_EQ(context_->entries.back().inputName, "IN30");
  EXPECT_EQ(context_->entries.back().outputName, "OUT30");
}

// "A  B  " loses its right-hand blanks before the check and is refused for those between A and B.
TEST_F(ControlFileReaderTest, ForbiddenCharactersRefused) {
  // A name names files in the text directory only: no directory, no drive; and it is one
  // argument of a command line: no blank inside.
  for (const char* name : {"A>NUL", "A|B", "A+B", "A,B", "A;B", "A<B", "A=B", "A[B", "A]B", "A\"B", "A\tB", "A\x01",
                           "..\\..\\EVIL", "SUB\\A", "\\A", "SUB/A", "C:A", "MY LOGO", "A  B  "}) {
    // Each name is tried in both places with a valid name in the other, so the failure can only be
    // about the one under test.
    for (const char* keyword : {"INPUT NAME ", "OUTPUT NAME "}) {
      SCOPED_TRACE(std::string(keyword) + name);
      context_->entries.clear();
      // The read before left the joined path here, which would be joined to programDir a second
      // time.
      context_->controlFileName = "skorvel.CTL";
      const bool input = std::string(keyword) == "INPUT NAME ";
      drive_.Write("SKORVEL/skorvel.CTL", std::string("INPUT NAME ") + (input ? name : "LOGO") +
                                               "\r\nOUTPUT NAME " + (input ? "WELCOME" : name) + "\r\n");
      const std::optional<dos::Failure> failure = testing::FailureOf([&] { ReadControlFile(*context_); });
      ASSERT_TRUE(failure) << "accepted";
      EXPECT_EQ(failure->code, dos::kBadFileName);
      // The file holds a single entry, so the number is 1, and the place names the file by its
      // joined path.
      EXPECT_EQ(failure->place, std::string(input ? "INPUT NAME" : "OUTPUT NAME") + " 1 OF C:\\SKORVEL\\skorvel.CTL");
    }
  }
}

TEST_F(ControlFileReaderTest, OtherCharactersAndBlanksAroundAllowed) {
  // The output name is far longer than 8 characters and still accepted: only node mode cuts names.
  // The blanks after MY_LOGO are trimmed for the check alone and stay in the entry.
  drive_.Write("SKORVEL/skorvel.CTL", "INPUT NAME MY_LOGO  \r\nOUTPUT NAME A-B_C!#$%&'()@^`{}~\x80\xFF\r\n");
  ReadControlFile(*context_);
  EXPECT_EQ(Entries(), (Names{{"MY_LOGO  ", "A-B_C!#$%&'()@^`{}~\x80\xFF"}}));
}

}  // namespace
}  // namespace skorvel
