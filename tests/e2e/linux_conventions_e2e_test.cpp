// The real programs' Linux options: --help, -h and --version answer and end with status 0,
// an unknown option is named on the error output, and everything after the first argument
// that is no option keeps its DOS meaning.
#include <gtest/gtest.h>

#include <sstream>

#include "support/program.h"
#include "support/rotation_site.h"
#include "support/site_fixture.h"

namespace skorvel::testing {
namespace {

// A site whose single-node and node-2 runs each install LOGO1, so that a run shows itself.
class OneScreenSite : public SiteFixture {
 public:
  OneScreenSite() {
    Write("SKORVEL/skorvel.CTL", ControlFile("Y", "", "", {{"LOGO", "WELCOME"}}));
    Write("SKORVEL/skorvel2.CTL", ControlFile("Y", "", "", {{"LOGO", "WELCOME"}}));
    WriteVariants(*this, "LOGO", {1, 2});
  }
  ProgramResult RunProgramNamed(const std::string& program, const std::vector<std::string>& args) const {
    return RunProgram(program, {args, env, Path("SKORVEL"), ""});
  }
};

// What a case's standard output must be.
enum class Answer {
  kSkorvelHelp,    // the help text of skorvel
  kCommandHelp,    // the help text of skorvel-command
  kVersion,        // "<program> 1.7" and LF
  kNothing,        // empty: the option is refused on the error output
  kSingleNodeRun,  // a whole single-node run
  kNodeTwoRun,     // a whole run of node 2
  kUsageScreen,    // the DOS usage screen
  kDosCommand,     // skorvel-command's answer to the DOS line: `shows` in it
};

struct Case {
  const char* label;
  bool command;  // skorvel-command, not skorvel
  std::vector<std::string> args;
  Answer answer;
  std::string error;  // the standard error
  std::string shows = {};  // for kDosCommand
  int undone = 0;  // with SKORVEL_EXIT_STATUS=1: 1 for a DOS command that could not do its line
};

void PrintTo(const Case& tested, std::ostream* out) { *out << tested.label; }

const std::string kTryHelp = "Try 'skorvel --help' for more information.\n";
const std::string kCommandTryHelp = "Try 'skorvel-command --help' for more information.\n";

const std::vector<Case> kCases = {
    {"--help", false, {"--help"}, Answer::kSkorvelHelp, ""},
    {"-h", false, {"-h"}, Answer::kSkorvelHelp, ""},
    {"--help before a node argument runs nothing", false, {"--help", "#2"}, Answer::kSkorvelHelp, ""},
    {"--version", false, {"--version"}, Answer::kVersion, ""},
    {"--version before /V", false, {"--version", "/V"}, Answer::kVersion, ""},
    {"an unknown option", false, {"--frobnicate"}, Answer::kNothing,
     "skorvel: unrecognized option '--frobnicate'\n" + kTryHelp},
    {"an unknown option with a value", false, {"--log=/tmp/x", "#2"}, Answer::kNothing,
     "skorvel: unrecognized option '--log=/tmp/x'\n" + kTryHelp},
    {"an unknown option's control bytes are escapes, not commands to the terminal", false,
     {"--x\x1b[2J\r\x9b" "1m"}, Answer::kNothing, "skorvel: unrecognized option '--x\\x1b[2J\\r\\x9b1m'\n" + kTryHelp},
    {"-- ends the options", false, {"--", "#2"}, Answer::kNodeTwoRun, ""},
    {"-- alone is the single-node run", false, {"--"}, Answer::kSingleNodeRun, ""},
    {"an option after the node argument is part of the DOS command line", false, {"#2", "--help"},
     Answer::kNodeTwoRun, ""},
    {"-H is no option: the DOS command line", false, {"-H"}, Answer::kUsageScreen, ""},
    {"-h after -- is the DOS command line", false, {"--", "-h"}, Answer::kUsageScreen, ""},
    {"no arguments: the single-node run as ever", false, {}, Answer::kSingleNodeRun, ""},
    {"skorvel-command --help", true, {"--help"}, Answer::kCommandHelp, ""},
    {"skorvel-command -h", true, {"-h"}, Answer::kCommandHelp, ""},
    {"skorvel-command --version", true, {"--version"}, Answer::kVersion, ""},
    {"skorvel-command: an unknown option", true, {"--frobnicate", "/C", "dir"}, Answer::kNothing,
     "skorvel-command: unrecognized option '--frobnicate'\n" + kCommandTryHelp},
    {"skorvel-command -- /C", true, {"--", "/C", "dir", "C:\\RA\\TXT\\LOGO*.ans"}, Answer::kDosCommand, "",
     "LOGO2    ans"},
    {"skorvel-command /C with --help in the line: dir looks for a file --help", true, {"/C", "dir", "--help"},
     Answer::kDosCommand, "", "File not found", 1},
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A help text: LF line ends, within 80 columns, and it names what a sysop looks for.
void ExpectHelp(const std::string& out, const std::string& program, const std::vector<std::string>& named) {
  EXPECT_TRUE(out.starts_with("Usage: " + program + " ")) << out;
  EXPECT_TRUE(out.ends_with("\n"));
  EXPECT_EQ(out.find('\r'), std::string::npos);
  for (const std::string& line : Lines(out)) EXPECT_LE(line.size(), 80u) << line;
  for (const std::string& word : named) EXPECT_NE(out.find(word), std::string::npos) << word;
}

class LinuxConventions : public ::testing::TestWithParam<Case> {};

TEST_P(LinuxConventions, AnswerAsLinuxProgramsDoAndKeepTheDosCommandLine) {
  const Case& c = GetParam();
  for (const bool exitStatusWanted : {false, true}) {
    OneScreenSite site;
    site.SetEnv("SKORVEL_LOG", site.Path("skorvel.log"));
    if (exitStatusWanted) site.SetEnv("SKORVEL_EXIT_STATUS", "1");
    const std::string program = c.command ? CommandBinary() : SkorvelBinary();
    const ProgramResult result = site.RunProgramNamed(program, c.args);
    const std::string name = c.command ? "skorvel-command" : "skorvel";
    const bool ran = c.answer == Answer::kSingleNodeRun || c.answer == Answer::kNodeTwoRun;

    switch (c.answer) {
      case Answer::kSkorvelHelp:
        ExpectHelp(result.out, name,
                   {"'#N'", "/V", "--help", "--version", "--check", "SKORVEL_DRIVES", "RA ", "SKORVEL ", "COMSPEC",
                    "SKORVEL_LOG", "SKORVEL_EXIT_STATUS", "man skorvel"});
        break;
      case Answer::kCommandHelp:
        ExpectHelp(result.out, name, {"/C LINE", "--help", "--version", "SKORVEL_DRIVES", "man skorvel-command"});
        break;
      case Answer::kVersion:
        EXPECT_EQ(result.out, name + " 1.7\n");
        break;
      case Answer::kNothing:
        EXPECT_EQ(result.out, "");
        break;
      case Answer::kSingleNodeRun:
        EXPECT_EQ(result.out, RunHeader() + EntryReport("LOGO", "WELCOME", "LOGO1") + "\r\n");
        break;
      case Answer::kNodeTwoRun:
        EXPECT_EQ(result.out, RunHeader() + EntryReport("LOGO", "WELCOME2", "LOGO1") + "\r\n");
        break;
      case Answer::kUsageScreen:
        EXPECT_EQ(result.out, std::string(kBannerOutput) +
                                  "Command line error\r\n\r\n Format :-  SKORVEL #1 for node 1\r\n"
                                  "            SKORVEL #2 for node 2 etc.\r\n");
        break;
      case Answer::kDosCommand:
        EXPECT_NE(result.out.find(c.shows), std::string::npos) << result.out;
        break;
    }
    EXPECT_EQ(result.err, c.error);
    // Only a refused option or the usage screen is an early end; an answer is no run and leaves no log line.
    const bool early = c.answer == Answer::kNothing || c.answer == Answer::kUsageScreen;
    EXPECT_EQ(result.status, !exitStatusWanted ? 0 : early ? 2 : c.undone);
    EXPECT_EQ(site.Exists("SKORVEL/SKORVEL.NUM") || site.Exists("SKORVEL/SKORVEL2.NUM"), ran);
    const bool logged = !c.command && (ran || early);
    EXPECT_EQ(site.Exists("skorvel.log"), logged);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LinuxConventions, ::testing::ValuesIn(kCases));

// The version line and the version screen name the same version.
TEST(LinuxConventionsVersion, VersionLineAndVersionScreenAgree) {
  OneScreenSite site;
  const std::string line = site.Run({"--version"}).out;
  const std::string screen = site.Run({"/V"}).out;
  ASSERT_TRUE(line.starts_with("skorvel ")) << line;
  const std::string version = line.substr(8, line.size() - 9);
  EXPECT_NE(screen.find("Version " + version + "\r\n"), std::string::npos) << screen;
}

}  // namespace
}  // namespace skorvel::testing
