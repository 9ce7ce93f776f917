// skorvel-config-ra as cmake --install places it: the CONFIG.RA it writes is the one an
// installed skorvel reads, and it never replaces a file nor writes through a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "support/drive_snapshot.h"
#include "support/program.h"
#include "support/site_fixture.h"
#include "support/temp_drive.h"

namespace skorvel::testing {
namespace {

class TrialConfig : public ::testing::Test {
 protected:
  // One install for all: the programs as a sysop has them, without the source tree.
  static void SetUpTestSuite() {
    prefix_ = std::make_unique<TempDrive>();
    const ProgramResult install = RunProgram(
        FindOnPath("cmake"), {{"--install", BuildDir(), "--prefix", prefix_->Root()}, {}, BuildDir(), ""});
    ASSERT_EQ(install.status, 0) << install.out << install.err;
  }
  static void TearDownTestSuite() { prefix_.reset(); }

  static std::string Installed(const std::string& program) { return prefix_->Path("bin/" + program); }

  // skorvel-config-ra with `args`, its PATH the installed bin first, then `pathFirst` when given.
  static ProgramResult WriteConfig(const TempDrive& drive, const std::vector<std::string>& args,
                                   const std::string& pathFirst = "") {
    const std::string path = (pathFirst.empty() ? "" : pathFirst + ":") + prefix_->Path("bin") + ":/usr/bin:/bin";
    return RunProgram(Installed("skorvel-config-ra"), {args, {{"PATH", path}}, drive.Root(), ""});
  }

  static std::unique_ptr<TempDrive> prefix_;
};
std::unique_ptr<TempDrive> TrialConfig::prefix_;

const ConfigRaFields kTrial{"Harbour Light BBS", "Mara O'Quillon", "Port Avel, Northshore", "C:\\RA\\TXT\\"};

std::vector<std::string> TrialArguments(const std::string& file) {
  return {file, kTrial.textDirectory, kTrial.systemName, kTrial.sysopName, kTrial.location};
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

TEST_F(TrialConfig, WritesTheConfigRaAnInstalledRunReads) {
  TempDrive trial;
  trial.Write("RA/TXT/LOGO1.ANS", "design 1");
  trial.Write("RA/TXT/LOGO2.ANS", "design 2");
  trial.Write("SKORVEL/skorvel2.CTL", "CYCLE Y\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n");
  trial.MakeDir("RA/NODE2");
  const ProgramResult written = WriteConfig(trial, TrialArguments(trial.Path("RA/CONFIG.RA")));
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out + written.err, "");
  EXPECT_TRUE(trial.Read("RA/CONFIG.RA") == MakeConfigRa(kTrial));
  struct stat look {};
  ASSERT_EQ(lstat(trial.Path("RA/CONFIG.RA").c_str(), &look), 0);
  EXPECT_TRUE(S_ISREG(look.st_mode));
  EXPECT_EQ(look.st_mode & 07777, 0666 & ~CurrentUmask());
  // Nothing else: the file it wrote first under a name of its own is gone.
  std::vector<std::string> names;
  for (const auto& [name, bytes] : FilesBelow(trial.Path("RA"))) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"CONFIG.RA", "TXT/LOGO1.ANS", "TXT/LOGO2.ANS"}));

  const ProgramResult run = RunProgram(
      Installed("skorvel"),
      {{"#2"}, {{"SKORVEL_DRIVES", trial.DrivesValue()}, {"RA", "C:\\RA"}, {"SKORVEL", "C:\\SKORVEL"}},
       trial.Path("RA/NODE2"), ""});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find(SiteReport(kTrial)), std::string::npos) << run.out;
  EXPECT_EQ(trial.Read("RA/TXT/WELCOME2.ANS"), "design 1") << run.out;
}

// Whatever has the name already, a link that leads nowhere too, stays as it was, and nothing is
// made where a link points; also when it comes between the look and the write (a mktemp on
// PATH that makes it first).
TEST_F(TrialConfig, LeavesAnyFileOfThatNameAsItIs) {
  struct Case {
    const char* label;
    std::function<void(const TempDrive&)> make;  // what RA/CONFIG.RA is before the write
    bool comesLate;                               // made by the mktemp the script starts
  };
  const auto linkTo = [](const char* target) {
    return [target](const TempDrive& drive) {
      ASSERT_EQ(symlink(drive.Path(target).c_str(), drive.Path("RA/CONFIG.RA").c_str()), 0);
    };
  };
  const std::vector<Case> cases = {
      {"the BBS's own CONFIG.RA", [](const TempDrive& drive) { drive.Write("RA/CONFIG.RA", "the BBS's own"); },
       false},
      {"a link to a file elsewhere", linkTo("ELSEWHERE/OWN.RA"), false},
      {"a link that leads nowhere", linkTo("ELSEWHERE/NONE.RA"), false},
      {"a directory", [](const TempDrive& drive) { drive.MakeDir("RA/CONFIG.RA"); }, false},
      {"a link to a directory", linkTo("ELSEWHERE"), false},
      {"a link to a file elsewhere, made after the look", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDrive drive;
    drive.Write("ELSEWHERE/OWN.RA", "another file");
    drive.MakeDir("RA");
    std::string pathFirst;
    if (c.comesLate) {
      drive.WriteScript("BIN/mktemp", "#!/bin/sh\nln -s " + ShellQuote(drive.Path("ELSEWHERE/OWN.RA")) + " " +
                                          ShellQuote(drive.Path("RA/CONFIG.RA")) + "\nexec /usr/bin/mktemp \"$@\"\n");
      pathFirst = drive.Path("BIN");
    } else {
      c.make(drive);
    }
    const auto before = SnapshotBelow(drive.Path("ELSEWHERE"));
    const ProgramResult written = WriteConfig(drive, TrialArguments(drive.Path("RA/CONFIG.RA")), pathFirst);
    EXPECT_EQ(written.status, 1);
    EXPECT_EQ(written.err, "skorvel-config-ra: " + drive.Path("RA/CONFIG.RA") + " is already there: left as it is\n");
    EXPECT_EQ(SnapshotDifferences(before, SnapshotBelow(drive.Path("ELSEWHERE"))), std::vector<std::string>{});
    // In RA the name as it was made, and no file written beside it left behind.
    struct stat look {};
    ASSERT_EQ(lstat(drive.Path("RA/CONFIG.RA").c_str(), &look), 0);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(drive.Path("RA")))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"CONFIG.RA"});
  }
}

// A command line it cannot write a sound CONFIG.RA from: status 2, the line that says why, no file.
TEST_F(TrialConfig, RefusesACommandLineItCannotWriteFrom) {
  const std::string tab = "Harbour\tLight";
  struct Case {
    std::vector<std::string> fields;  // after FILE
    std::string line;
  };
  const std::vector<Case> cases = {
      {{"C:\\RA\\TXT", "BBS", "Sysop", "Town"},
       "the text directory 'C:\\RA\\TXT' must end in \\ (C:\\RA\\TXT\\): skorvel puts each screen's name right "
       "after it"},
      {{"C:\\RA\\TXT\\", std::string(116, 'x'), "Sysop", "Town"},
       "the system name holds at most 115 characters, not 116"},
      {{"C:\\RA\\TXT\\", "BBS", std::string(256, 'x'), "Town"}, "the sysop name holds at most 255 characters, not 256"},
      {{"C:\\RA\\TXT\\", tab, "Sysop", "Town"}, "the system name holds a control character (a tab, a line end)"},
      {{"C:\\RA\\TXT\\", "BBS", "Sysop", "Port Avel\nNorthshore"},
       "the location holds a control character (a tab, a line end)"},
      {{"C:\\RA\\TXT\\", "BBS", "Sysop"},
       "five arguments: FILE TEXT_DIRECTORY SYSTEM_NAME SYSOP_NAME LOCATION\nTry 'skorvel-config-ra --help' for more "
       "information."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempDrive drive;
    std::vector<std::string> args = {drive.Path("CONFIG.RA")};
    args.insert(args.end(), c.fields.begin(), c.fields.end());
    const ProgramResult written = WriteConfig(drive, args);
    EXPECT_EQ(written.status, 2);
    EXPECT_EQ(written.err, "skorvel-config-ra: " + c.line + "\n");
    EXPECT_EQ(drive.Files().size(), 0u);
  }
  // The longest names that fit are written whole.
  TempDrive drive;
  const ConfigRaFields longest{std::string(115, 's'), std::string(255, 'y'), std::string(255, 'l'),
                               "C:\\" + std::string(251, 'T') + "\\"};
  const ProgramResult written = WriteConfig(drive, {drive.Path("CONFIG.RA"), longest.textDirectory,
                                                    longest.systemName, longest.sysopName, longest.location});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_TRUE(drive.Read("CONFIG.RA") == MakeConfigRa(longest));
}

TEST_F(TrialConfig, AnswersHelpAndVersionAsTheOtherPrograms) {
  const TempDrive drive;
  const ProgramResult version = WriteConfig(drive, {"--version"});
  const ProgramResult skorvelVersion = RunProgram(Installed("skorvel"), {{"--version"}, {}, drive.Root(), ""});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "skorvel-config-ra" + skorvelVersion.out.substr(skorvelVersion.out.find(' ')));
  for (const char* help : {"--help", "-h"}) {
    const ProgramResult shown = WriteConfig(drive, {help});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out.rfind("Usage: skorvel-config-ra [--help | --version]\n", 0), 0u) << shown.out;
    EXPECT_NE(shown.out.find("\nThe manual: man skorvel-config-ra.\n"), std::string::npos) << shown.out;
  }
  const ProgramResult unknown = WriteConfig(drive, {"--frobnicate"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err,
            "skorvel-config-ra: unrecognized option '--frobnicate'\nTry 'skorvel-config-ra --help' for more "
            "information.\n");
}

}  // namespace
}  // namespace skorvel::testing
