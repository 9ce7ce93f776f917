// How each run of the real skorvel ends, seen by a script: the line SKORVEL_LOG gets and the
// exit status SKORVEL_EXIT_STATUS=1 asks for, for a whole job, a failure report and each early
// end; without the two variables the same run shows the same console report and exits 0. Each run
// is a run as the BBS's own user would make it (started as root, a run without RA's owner to
// work as adds no line: the second table of hostile cases has those).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dos/run_outcome.h"
#include "support/program.h"
#include "support/rotation_site.h"
#include "support/run_log_lines.h"
#include "support/site_fixture.h"
#include "support/unprivileged.h"

namespace skorvel::testing {
namespace {

// The text with every `from` in it replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Two screens to rotate for the single-node run and for node 2; each case spoils what it needs.
class TwoScreenSite : public SiteFixture {
 public:
  TwoScreenSite() {
    for (const char* control : {"SKORVEL/skorvel.CTL", "SKORVEL/skorvel2.CTL"})
      Write(control, ControlFile("Y", "", "", {{"LOGO", "WELCOME"}, {"BYE", "GOODBYE"}}));
    WriteVariants(*this, "LOGO", {1, 2});
    WriteVariants(*this, "BYE", {1, 2});
  }
};

struct Case {
  const char* label;
  std::function<void(TwoScreenSite&)> spoil;
  std::vector<std::string> args;
  int wantedStatus;                 // with SKORVEL_EXIT_STATUS=1
  std::vector<std::string> fields;  // the log line after its time; none: no line at all
  // A byte of a field that the line never holds as it is: the fields are then compared up to
  // it, whatever stands in its place.
  std::string unwritten = {};
};

void PrintTo(const Case& tested, std::ostream* out) { *out << tested.label; }

void Nothing(TwoScreenSite&) {}

const std::vector<Case> kCases = {
    {"whole job of node 2", Nothing, {"#2"}, 0, {"node 2", "WELCOME2=LOGO1", "GOODBYE2=BYE1", "done"}},
    {"whole job of the single node", Nothing, {}, 0, {"single node", "WELCOME=LOGO1", "GOODBYE=BYE1", "done"}},
    {"whole job with a gap in the numbers",
     [](TwoScreenSite& site) {
       WriteVariants(site, "LOGO", {4});
       site.Write("SKORVEL/skorvel2.NUM", " 2 \r\n 1 \r\n");
     },
     {"#2"}, 0,
     {"node 2", "WELCOME2 kept, LOGO3.ANS missing", "GOODBYE2=BYE2", "done"}},
    {"failure report at the second copy",
     [](TwoScreenSite& site) {
       site.Write("RA/TXT/GOODBYE2.ans", "the old screen");
       site.Chmod("RA/TXT/GOODBYE2.ans", 0444);
     },
     {"#2"}, 1,
     {"node 2", "WELCOME2=LOGO1",
      "failure: Path/File access error in module SKORVEL at COPY C:\\RA\\TXT\\BYE1.ans C:\\RA\\TXT\\GOODBYE2.ans"}},
    {"failure report before any entry", [](TwoScreenSite& site) { site.SetEnv("SKORVEL", "C:\\NOWHERE"); }, {"#2"},
     1, {"node 2", "failure: Path not found in module SKORVEL at OPEN FOR APPEND C:\\NOWHERE\\skorvel2.CTL"}},
    {"early end: usage", Nothing, {"3"}, 2, {"node ?", "early end: Command line error"}},
    {"early end: an unknown option", Nothing, {"--frobnicate", "#2"}, 2,
     {"node ?", "early end: unrecognized option '--frobnicate'"}},
    {"early end: a DEL in a directory name is not written to the log as it is",
     [](TwoScreenSite& site) { site.SetEnv("SKORVEL_DRIVES", "C=/no\x7fwhere"); }, {"#2"}, 2,
     {"node ?", "early end: SKORVEL_DRIVES: the directory \"/no"}, "\x7f"},
    {"early end: no control file", Nothing, {"#3"}, 2, {"node 3", "early end: SKORVEL.CTL FILE MISSING"}},
    {"early end: RA unset", [](TwoScreenSite& site) { site.DropEnv("RA"); }, {"#2"}, 2,
     {"node 2", "early end: RA enviroment not set in AUTOEXEC.BAT file"}},
    {"early end: no CONFIG.RA", [](TwoScreenSite& site) { site.SetEnv("RA", "C:\\SKORVEL"); }, {"#2"}, 2,
     {"node 2", "early end: CONFIG.RA file missing!!!"}},
    {"early end: an entry without variants", [](TwoScreenSite& site) {
       site.Write("SKORVEL/skorvel2.CTL", ControlFile("Y", "", "", {{"LOGO", "WELCOME"}, {"NEWS", "BULLET"}}));
     },
     {"#2"}, 2, {"node 2", "WELCOME2=LOGO1", "early end: NO FILES!!! (input name NEWS)"}},
    {"early end: an output name that is a variant", [](TwoScreenSite& site) {
       site.Write("SKORVEL/skorvel.CTL", ControlFile("Y", "", "", {{"LOGO", "LOGO1"}}));
     },
     {}, 2,
     {"single node", "early end: Output name LOGO1 (entry 1) is a variant of input name LOGO (entry 1)"}},
    {"early end: SKORVEL_DRIVES", [](TwoScreenSite& site) { site.SetEnv("SKORVEL_DRIVES", "C"); }, {"#2"}, 2,
     {"node ?", "early end: SKORVEL_DRIVES: \"C\" is not LETTER=DIRECTORY"}},
    {"early end: a line end in the message is escaped in the log",
     [](TwoScreenSite& site) { site.SetEnv("SKORVEL_DRIVES", "C=/no\nwhere"); }, {"#2"}, 2,
     {"node ?", "early end: SKORVEL_DRIVES: the directory \"/no\\nwhere\" of drive C: is not an existing directory"}},
    {"the version screen: no run, no line", Nothing, {"/V"}, 0, {}},
    {"the help text: no run, no line", Nothing, {"--help"}, 0, {}},
};

class RunEnds : public ::testing::TestWithParam<Case> {};

TEST_P(RunEnds, LogLineAndExitStatus) {
  const Case& c = GetParam();
  // The same run twice, on two sites alike: with the two variables and without them.
  TwoScreenSite plain;
  c.spoil(plain);
  const std::optional<std::vector<std::string>> plainUser = UnprivilegedWrapper(plain);
  if (!plainUser) GTEST_SKIP() << "cannot run as an ordinary user here";
  const ProgramResult before = plain.RunUnder(*plainUser, c.args);
  EXPECT_EQ(before.status, 0);

  TwoScreenSite site;
  c.spoil(site);
  const std::string log = site.Path("logs/skorvel.log");
  site.MakeDir("logs");
  site.Write("logs/skorvel.log", "an earlier line\n");
  site.SetEnv("SKORVEL_LOG", log);
  site.SetEnv("SKORVEL_EXIT_STATUS", "1");
  const std::optional<std::vector<std::string>> user = UnprivilegedWrapper(site);
  ASSERT_TRUE(user);
  const ProgramResult result = site.RunUnder(*user, c.args);
  EXPECT_EQ(result.status, c.wantedStatus);
  // A line may name a host path of its site (the CONFIG.RA looked for): the two sites' roots count as one.
  EXPECT_EQ(Replaced(result.out, site.Root(), "<site>"), Replaced(before.out, plain.Root(), "<site>"))
      << "the console report is the same with the log and the exit status";
  EXPECT_EQ(result.err, before.err);

  const std::vector<std::string> lines = FileLines(site.Read("logs/skorvel.log"));
  ASSERT_EQ(lines.size(), c.fields.empty() ? 1u : 2u);
  EXPECT_EQ(lines[0], "an earlier line");
  if (c.fields.empty()) return;
  const RunLogLine parsed = ParseRunLogLine(lines[1]);
  EXPECT_TRUE(parsed.timeIsIso8601) << lines[1];
  if (c.unwritten.empty()) {
    EXPECT_EQ(parsed.fields, c.fields);
    return;
  }
  EXPECT_EQ(lines[1].find(c.unwritten), std::string::npos) << lines[1];
  ASSERT_EQ(parsed.fields.size(), c.fields.size()) << lines[1];
  for (std::size_t at = 0; at < c.fields.size(); ++at)
    EXPECT_TRUE(parsed.fields[at].starts_with(c.fields[at])) << parsed.fields[at];
}

INSTANTIATE_TEST_SUITE_P(Table, RunEnds, ::testing::ValuesIn(kCases));

// Any other value of SKORVEL_EXIT_STATUS leaves every end at 0.
TEST(RunEndsExitStatus, OnlyOneAsksForTheStatus) {
  for (const char* value : {"", "0", "yes", "2", "1 "}) {
    TwoScreenSite site;
    site.SetEnv("SKORVEL_EXIT_STATUS", value);
    EXPECT_EQ(site.Run({"3"}).status, 0) << "'" << value << "'";
    site.DropEnv("RA");
    EXPECT_EQ(site.Run({"#2"}).status, 0) << "'" << value << "'";
  }
}

// A log that cannot be written is said on the error output; the run is the same.
TEST(RunEndsLog, UnwritableLogIsSaidOnTheErrorOutput) {
  TwoScreenSite site;
  site.SetEnv("SKORVEL_LOG", site.Path("no/such/dir/skorvel.log"));
  site.SetEnv("SKORVEL_EXIT_STATUS", "1");
  const ProgramResult result = site.Run({"#2"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, RunHeader() + EntryReport("LOGO", "WELCOME2", "LOGO1") + EntryReport("BYE", "GOODBYE2", "BYE1") +
                            "\r\n");
  EXPECT_EQ(result.err, "skorvel: SKORVEL_LOG: cannot add to " + site.Path("no/such/dir/skorvel.log") +
                            ": No such file or directory\n");
}

// The record for the program that started the run goes to the descriptor SKORVEL_OUTCOME_FD
// names, never to the console's: the report stays what a sysop reads.
TEST(RunEndsRecord, GoesToTheDescriptorNamedBeyondTheConsole) {
  const std::string report =
      RunHeader() + EntryReport("LOGO", "WELCOME2", "LOGO1") + EntryReport("BYE", "GOODBYE2", "BYE1") + "\r\n";
  for (const char* console : {"0", "1", "2"}) {
    TwoScreenSite site;
    site.SetEnv("SKORVEL_OUTCOME_FD", console);
    const ProgramResult result = site.Run({"#2"});
    EXPECT_EQ(result.out, report) << console;
    EXPECT_EQ(result.err, "") << console;
  }
  TwoScreenSite site;
  site.SetEnv("SKORVEL_OUTCOME_FD", "3");
  const std::string record = site.Path("record");
  const ProgramResult result = site.RunUnder({"/bin/sh", "-c", "exec \"$@\" 3>\"$0\"", record}, {"#2"});
  EXPECT_EQ(result.out, report) << result.err;
  const std::optional<dos::RunOutcome> read = dos::ReadRunOutcome(site.Read("record"));
  ASSERT_TRUE(read) << site.Read("record");
  ASSERT_EQ(read->entries.size(), 2u);
  EXPECT_EQ(read->entries[0].variant, "LOGO1.ANS");
  EXPECT_EQ(read->entries[1].variant, "BYE1.ANS");
  EXPECT_TRUE(read->entries[0].installed && read->entries[1].installed);
  EXPECT_EQ(read->end, dos::RunOutcome::End::kDone);
}

}  // namespace
}  // namespace skorvel::testing
