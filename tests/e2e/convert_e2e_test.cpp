// skorvel-convert as a sysop runs it: on a copy of the example site for a node, after which the
// check finds no format missing and two runs install every format of designs 1 and 2; on one
// ANSI file; its options, its refusals, links and a start as root.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "convert/ansi_screen.h"
#include "convert/ascii_screen.h"
#include "convert/avatar_reader.h"
#include "text/sauce_record.h"
#include "support/drive_snapshot.h"
#include "support/program.h"
#include "support/screen_rows.h"
#include "support/site_fixture.h"
#include "support/temp_drive.h"
#include "support/unprivileged.h"

namespace skorvel::testing {
namespace {

// The tests start the converter as a separate process and judge it by its output lines, its exit
// status and the files it leaves. ExampleSite carries the whole path for a node: the check
// complains, the converter makes the missing formats, the check passes, and two runs of skorvel
// install them. Single files are converted in a bare TempDrive with the environment from ArtEnv,
// while refusals and failures are tried in a SiteFixture. Status 0 means done, 1 that a file could
// not be made, 2 that the conversion could not start.
std::string ConvertBinary() { return BuildDir() + "/skorvel-convert"; }

// The example site as node 2's: its control file copied to skorvel2.CTL, a working directory.
class ExampleSite : public TempDrive {
 public:
  ExampleSite() {
    // A copy keeps the runs from writing into the source tree. The loop must come first, because
    // skorvel2.CTL is read from the copied skorvel.CTL.
    for (const auto& [name, bytes] : FilesBelow(SourceDir() + "/examples/site")) Write(name, bytes);
    Write("SKORVEL/skorvel2.CTL", Read("SKORVEL/skorvel.CTL"));
    MakeDir("RA/NODE2");
  }
  std::vector<std::pair<std::string, std::string>> Env() const {
    return {{"SKORVEL_DRIVES", DrivesValue()}, {"RA", "C:\\RA"}, {"SKORVEL", "C:\\SKORVEL"}};
  }
  ProgramResult Convert(const std::vector<std::string>& args) const {
    return RunProgram(ConvertBinary(), {args, Env(), Path("RA/NODE2"), ""});
  }
  ProgramResult Skorvel(const std::vector<std::string>& args) const {
    return RunProgram(SkorvelBinary(), {args, Env(), Path("RA/NODE2"), ""});
  }
};

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream text(out);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

// Three entries of three designs in two formats are 18 lines: the 6 of LOGO are left, the 12 of
// HEADLN and BYE made. LOGO's lower-case .asc and .avt count as there already, although new files
// get upper-case names. The order is part of the check: by entry, then by design, with ASC before
// AVT.
const std::vector<std::string> kMadeForNode2 = {
    "C:\\RA\\TXT\\LOGO1.asc  left as it is: there already (--replace makes it anew)",
    "C:\\RA\\TXT\\LOGO1.avt  left as it is: there already (--replace makes it anew)",
    "C:\\RA\\TXT\\LOGO2.asc  left as it is: there already (--replace makes it anew)",
    "C:\\RA\\TXT\\LOGO2.avt  left as it is: there already (--replace makes it anew)",
    "C:\\RA\\TXT\\LOGO3.asc  left as it is: there already (--replace makes it anew)",
    "C:\\RA\\TXT\\LOGO3.avt  left as it is: there already (--replace makes it anew)",
    "C:\\RA\\TXT\\HEADLN1.ASC  made from HEADLN1.ans",
    "C:\\RA\\TXT\\HEADLN1.AVT  made from HEADLN1.ans",
    "C:\\RA\\TXT\\HEADLN2.ASC  made from HEADLN2.ans",
    "C:\\RA\\TXT\\HEADLN2.AVT  made from HEADLN2.ans",
    "C:\\RA\\TXT\\HEADLN3.ASC  made from HEADLN3.ans",
    "C:\\RA\\TXT\\HEADLN3.AVT  made from HEADLN3.ans",
    "C:\\RA\\TXT\\BYE1.ASC  made from BYE1.ans",
    "C:\\RA\\TXT\\BYE1.AVT  made from BYE1.ans",
    "C:\\RA\\TXT\\BYE2.ASC  made from BYE2.ans",
    "C:\\RA\\TXT\\BYE2.AVT  made from BYE2.ans",
    "C:\\RA\\TXT\\BYE3.ASC  made from BYE3.ans",
    "C:\\RA\\TXT\\BYE3.AVT  made from BYE3.ans",
    "skorvel-convert: 12 made, 6 left",
};

TEST(Convert, ExampleSiteNodeThenTheCheckFindsNoFormatMissingAndTwoRunsInstallEveryFormat) {
  ExampleSite site;
  // Before: the check names the missing Avatar screens and points to the converter.
  const ProgramResult before = site.Skorvel({"--check", "#2"});
  EXPECT_EQ(before.status, 1) << before.out;
  EXPECT_NE(before.out.find("make it with `skorvel-convert '#2'`"), std::string::npos) << before.out;

  const ProgramResult dry = site.Convert({"--dry-run", "#2"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  // Taken before the real conversion: afterwards each file listed here must still hold the same
  // bytes.
  const std::map<std::string, std::string> untouched = site.Files();
  EXPECT_EQ(FilesBelow(site.Root()), untouched);
  EXPECT_NE(dry.out.find("C:\\RA\\TXT\\BYE3.AVT  would be made from BYE3.ans\n"), std::string::npos) << dry.out;
  EXPECT_NE(dry.out.find("skorvel-convert: 12 to make, 6 left\n"), std::string::npos) << dry.out;
  EXPECT_FALSE(site.Exists("RA/TXT/BYE3.AVT"));

  const ProgramResult made = site.Convert({"#2"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err, "");
  EXPECT_EQ(Lines(made.out), kMadeForNode2) << made.out;
  // The new names in upper case, the designs' own files untouched.
  for (const std::string name : {"HEADLN1.ASC", "HEADLN3.AVT", "BYE2.ASC", "BYE2.AVT"}) EXPECT_TRUE(site.Exists("RA/TXT/" + name)) << name;
  for (const auto& [name, bytes] : untouched) EXPECT_EQ(site.Read(name), bytes) << name;

  const ProgramResult check = site.Skorvel({"--check", "#2"});
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_NE(check.out.find(" Problems: none"), std::string::npos) << check.out;

  // Each run here moves the entries on by one design, so design 1 must be expected before design
  // 2. The checks above must not count as runs, or the first run would install a later design.
  for (const std::string design : {"1", "2"}) {
    const ProgramResult run = site.Skorvel({"#2"});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("Missing file"), std::string::npos) << run.out;
    for (const auto& [input, output] : {std::pair{"LOGO", "WELCOME2"}, {"HEADLN", "NEWS2"}, {"BYE", "GOODBYE2"}}) {
      const std::string text = "RA/TXT/";
      EXPECT_EQ(site.Read(text + output + ".ANS"), site.Read(text + input + design + ".ans")) << output;
      for (const std::string extension : {".ASC", ".AVT"}) {
        // The name is spelled as it lies on disk: LOGO came with lower-case extensions, as in
        // LOGO1.asc, while the converter made the others, such as BYE1.ASC.
        const std::string variant = std::string(input) == "LOGO" ? text + input + design + (extension == ".ASC" ? ".asc" : ".avt")
                                                               : text + input + design + extension;
        EXPECT_EQ(site.Read(text + output + extension), site.Read(variant)) << output << extension << " run " << design;
      }
    }
  }

  // A second conversion leaves everything; --replace makes the made files anew, the same bytes.
  const std::map<std::string, std::string> after = site.Files();
  const ProgramResult again = site.Convert({"#2"});
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.out.find("skorvel-convert: 0 made, 18 left\n"), std::string::npos) << again.out;
  const ProgramResult replaced = site.Convert({"--replace", "#2"});
  EXPECT_EQ(replaced.status, 0);
  EXPECT_NE(replaced.out.find("C:\\RA\\TXT\\BYE1.AVT  replaced, made from BYE1.ans\n"), std::string::npos) << replaced.out;
  // --replace takes in the 6 LOGO files that came with the site too, hence 18 made and 0 left. The
  // bytes are then compared for two files that the converter had made itself before.
  EXPECT_NE(replaced.out.find("skorvel-convert: 18 made, 0 left\n"), std::string::npos) << replaced.out;
  for (const std::string name : {"RA/TXT/BYE1.AVT", "RA/TXT/HEADLN2.ASC"}) EXPECT_EQ(site.Read(name), after.at(name));
}

TEST(Convert, MadeFilesDrawTheScreenOfTheAnsiFile) {
  ExampleSite site;
  ASSERT_EQ(site.Convert({"#2"}).status, 0);
  for (const std::string design : {"HEADLN1", "BYE3"}) {
    const std::string ansi = site.Read("RA/TXT/" + design + ".ans");
    // The test reads the ANSI file with the converter's own reader, so it checks that the formats
    // agree with one another, not how ANSI is read; exact bytes are checked in the next test.
    const convert::Screen screen = convert::ReadAnsiScreen(skorvel::SplitDesign(ansi).text);
    const std::string avatar = site.Read("RA/TXT/" + design + ".AVT");
    EXPECT_EQ(ScreenRows(convert::ReadAvatarScreen(skorvel::SplitDesign(avatar).body)), ScreenRows(screen)) << design;
    EXPECT_EQ(site.Read("RA/TXT/" + design + ".ASC"), convert::AsciiScreen(screen)) << design;
    EXPECT_LT(avatar.size(), ansi.size()) << design;
  }
}

// A folder of art on the host, with no drives set: drive C: is the host's /, and RA names the
// folder, so that a start as root takes on its owner, as every program's first step.
std::vector<std::pair<std::string, std::string>> ArtEnv(const TempDrive& art) {
  // A root of /tmp/art becomes C:\tmp\art, the form in which RA holds a path.
  std::string dos = "C:" + art.Root();
  for (char& c : dos)
    if (c == '/') c = '\\';
  return {{"RA", dos}};
}

TEST(Convert, OneFileBesideItOrToTheNamesGiven) {
  TempDrive art;
  const std::string ansi = "\x1b[2J\x1b[1;33;44m\xc9\xcd\xcd\xbb\x1b[0m\r\n\x1b[31mHi\x03\x1b[0m\r\n";
  art.Write("new-logo.ans", ansi);
  const ProgramRun run{{"new-logo.ans"}, ArtEnv(art), art.Root(), ""};
  const ProgramResult made = RunProgram(ConvertBinary(), run);
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.out, "NEW-LOGO.ASC  made from new-logo.ans\nNEW-LOGO.AVT  made from new-logo.ans\n"
                      "skorvel-convert: 2 made, 0 left\n");
  EXPECT_EQ(art.Read("NEW-LOGO.ASC"), "\xc9\xcd\xcd\xbb\r\nHi\x03\r\n");
  // 0c clears the screen. 16 01 sets the attribute, background times 16 plus foreground: bright
  // yellow on blue is 1 * 16 + 14 = 1e in hex, red on black 04. The reset before the line end gets
  // no code of its own, since nothing is drawn until red is set; the closing 07 goes back to grey
  // on black.
  EXPECT_EQ(art.Read("NEW-LOGO.AVT"), std::string("\x0c\x16\x01\x1e\xc9\xcd\xcd\xbb\r\n\x16\x01\x04Hi\x03\x16\x01\x07"));

  // --plain, and the names given, as host paths anywhere.
  art.MakeDir("out");
  const ProgramResult plain = RunProgram(
      ConvertBinary(), {{"--plain", art.Path("new-logo.ans"), "out/plain.asc", art.Path("out/x.avt")}, ArtEnv(art), art.Root(), ""});
  EXPECT_EQ(plain.status, 0) << plain.err;
  // Corners become + and horizontal lines -, while the character 03 stays. Only the file name is
  // put in upper case: out/plain.asc is written as out/PLAIN.ASC, in the directory as given.
  EXPECT_EQ(art.Read("out/PLAIN.ASC"), "+--+\r\nHi\x03\r\n");
  EXPECT_TRUE(art.Exists("out/X.AVT"));

  // A file that is there stays; a link at a target's name is never written through.
  TempDrive outside;
  outside.Write("kept", "not a screen\r\n");
  // symlink fails if the name exists, so the file made before has to go first.
  ASSERT_EQ(::unlink(art.Path("NEW-LOGO.AVT").c_str()), 0);
  ASSERT_EQ(::symlink(outside.Path("kept").c_str(), art.Path("NEW-LOGO.AVT").c_str()), 0);
  const ProgramResult left = RunProgram(ConvertBinary(), run);
  EXPECT_EQ(left.status, 0);
  EXPECT_NE(left.out.find("NEW-LOGO.AVT  left as it is: there already"), std::string::npos) << left.out;
  const ProgramResult replaced = RunProgram(ConvertBinary(), {{"--replace", "new-logo.ans"}, ArtEnv(art), art.Root(), ""});
  EXPECT_EQ(replaced.status, 0) << replaced.out;
  EXPECT_EQ(outside.Read("kept"), "not a screen\r\n");
  struct stat info {};
  // lstat looks at the name itself; stat would follow a link and report its target as a regular
  // file. A regular file here means that the link was replaced, and the unchanged text of kept
  // that nothing was written through it.
  ASSERT_EQ(::lstat(art.Path("NEW-LOGO.AVT").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(art.Read("NEW-LOGO.AVT").substr(0, 1), "\x0c");
}

TEST(Convert, KeepsTheSauceRecordAndItsFields) {
  TempDrive art;
  // The fields are padded to their fixed widths: title 13 + 22 = 35, author 6 + 14 = 20, group 5 +
  // 15 = 20. Pieces with zero bytes are built with an explicit length, since a plain literal would
  // end at the first zero. The 01 before the last 22 bytes is the flag for iCE colours, and 50 00
  // the width of 80, low byte first.
  std::string record = "SAUCE00" + std::string("Harbour Light") + std::string(22, ' ') + "Artist" +
                       std::string(14, ' ') + "Group" + std::string(15, ' ') + "20270102" + std::string(4, '\0') +
                       "\x01\x01" + std::string("\x50\x00\x01\x00", 4) + std::string(4, '\0') + '\0' + '\x01' +
                       std::string(22, '\0');
  ASSERT_EQ(record.size(), skorvel::kSauceSize);
  art.Write("ICE.ANS", "\x1b[5;41mA\x1b[0m\x1a" + record);
  ASSERT_EQ(RunProgram(ConvertBinary(), {{"ICE.ANS"}, ArtEnv(art), art.Root(), ""}).status, 0);
  for (const auto& [name, type] : {std::pair{"ICE.ASC", skorvel::kSauceAscii}, {"ICE.AVT", skorvel::kSauceAvatar}}) {
    const std::string bytes = art.Read(name);
    const skorvel::DesignBytes design = skorvel::SplitDesign(bytes);
    ASSERT_TRUE(design.sauce) << name;
    EXPECT_EQ(design.sauce->title, "Harbour Light");
    EXPECT_EQ(design.sauce->author, "Artist");
    EXPECT_TRUE(design.sauce->iceColours);
    // 7 bytes of signature and version, 35 + 20 + 20 of names, 8 of date and 4 of size make 94;
    // the data type is byte 94 and the file type, which must follow the new format, byte 95.
    EXPECT_EQ(design.sauce->bytes[95], type);
    // The 1 is the Ctrl-Z between the drawing and the record; nothing else may be added.
    EXPECT_EQ(bytes.size(), design.text.size() + 1 + skorvel::kSauceSize);
  }
  // Grey on red is 4 * 16 + 7 = 47 in hex, and blinking follows as 16 02 rather than as a bit of
  // the attribute. The A stands in a literal of its own because \x02A would be read as one hex
  // escape.
  EXPECT_EQ(skorvel::SplitDesign(art.Read("ICE.AVT")).text, "\x16\x01\x47\x16\x02" "A\x16\x01\x07");
}

TEST(Convert, SaysWhereTheSauceGivesAWiderDesign) {
  TempDrive art;
  // The width is stored low byte first: a0 00 is 160.
  std::string record = "SAUCE00" + std::string(35 + 20 + 20, ' ') + "20270102" + std::string(4, '\0') + "\x01\x01" +
                       std::string("\xa0\x00\x01\x00", 4) + std::string(6, '\0') + std::string(22, '\0');
  ASSERT_EQ(record.size(), skorvel::kSauceSize);
  art.Write("WIDE.ANS", "wide\x1a" + record);
  const ProgramResult result = RunProgram(ConvertBinary(), {{"WIDE.ANS"}, ArtEnv(art), art.Root(), ""});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("WIDE.ASC  made from WIDE.ANS (its SAUCE gives 160 columns: read at 80)\n"),
            std::string::npos)
      << result.out;
}

struct RefusalCase {
  const char* label;
  std::vector<std::string> args;
  std::function<void(SiteFixture&)> arrange;
  std::string err;  // the start of the error output
};

TEST(Convert, RefusesWhatItCannotStartOnWithStatus2AndChangesNothing) {
  const std::vector<RefusalCase> cases = {
      {"an unknown option", {"--frobnicate", "#1"}, [](SiteFixture&) {},
       "skorvel-convert: unrecognized option '--frobnicate'\nTry 'skorvel-convert --help' for more information.\n"},
      {"no control file", {"#1"}, [](SiteFixture& s) { std::filesystem::remove(s.Path("SKORVEL/skorvel1.CTL")); }, "skorvel-convert: no control file C:\\SKORVEL\\skorvel1.CTL: "},
      {"an empty control file", {"#1"}, [](SiteFixture& s) { s.Write("SKORVEL/skorvel1.CTL", ""); },
       "skorvel-convert: no control file C:\\SKORVEL\\skorvel1.CTL (it is empty): "},
      {"RA unset", {"#1"}, [](SiteFixture& s) { s.DropEnv("RA"); }, "skorvel-convert: RA is not set"},
      {"CONFIG.RA missing", {"#1"}, [](SiteFixture& s) { std::filesystem::remove(s.Path("RA/CONFIG.RA")); },
       "skorvel-convert: C:\\RA\\CONFIG.RA is not there"},
      {"a name a DOS command line cannot hold", {"#1"},
       [](SiteFixture& s) { s.Write("SKORVEL/skorvel1.CTL", "ASC Y\r\nINPUT NAME LO GO\r\nOUTPUT NAME W\r\n"); },
       "skorvel-convert: Bad file name at INPUT NAME 1 OF C:\\SKORVEL\\skorvel1.CTL"},
      {"two node arguments", {"#1", "#2"}, [](SiteFixture&) {}, "skorvel-convert: the node argument stands alone"},
      {"too many names", {"A.ANS", "B", "C", "D"}, [](SiteFixture&) {}, "skorvel-convert: one ANSI file at a time"},
  };
  for (const RefusalCase& c : cases) {
    SiteFixture site;
    site.Write("RA/TXT/LOGO1.ans", "\x1b[31mLogo\r\n");
    site.Write("SKORVEL/skorvel1.CTL", "ASC Y\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n");
    // arrange breaks one thing in a site that would otherwise convert. It runs before the
    // snapshot, so its own change is not taken for the converter's.
    c.arrange(site);
    const auto before = SnapshotBelow(site.Root());
    const ProgramResult result = RunProgram(ConvertBinary(), {c.args, site.env, site.Path("SKORVEL"), ""});
    EXPECT_EQ(result.status, 2) << c.label;
    EXPECT_EQ(result.out, "") << c.label;
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << c.label << ": " << result.err;
    EXPECT_EQ(SnapshotDifferences(before, SnapshotBelow(site.Root())), std::vector<std::string>{}) << c.label;
  }
}

TEST(Convert, AFileThatCannotBeMadeIsItsLineAndStatus1) {
  SiteFixture site;
  site.Write("SKORVEL/skorvel1.CTL", "ASC Y\r\nAVT Y\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n");
  site.Write("RA/TXT/LOGO1.ans", "one\r\n");
  site.Write("RA/TXT/LOGO2.ans", "two\r\n");
  site.MakeDir("RA/TXT/LOGO2.ASC");  // a directory at the name: a run cannot copy it either
  // With --replace a name that exists is not just left, so the converter has to try to write at
  // the directory.
  const ProgramResult result = RunProgram(ConvertBinary(), {{"--replace", "#1"}, site.env, site.Path("SKORVEL"), ""});
  EXPECT_EQ(result.status, 1);
  // One failure does not end the run: LOGO2.AVT is still made after LOGO2.ASC fails. 3 made and 1
  // not made account for two designs in two formats.
  EXPECT_EQ(Lines(result.out), (std::vector<std::string>{
                                   "C:\\RA\\TXT\\LOGO1.ASC  made from LOGO1.ans",
                                   "C:\\RA\\TXT\\LOGO1.AVT  made from LOGO1.ans",
                                   "C:\\RA\\TXT\\LOGO2.ASC  not made: Path/File access error",
                                   "C:\\RA\\TXT\\LOGO2.AVT  made from LOGO2.ans",
                                   "skorvel-convert: 3 made, 0 left, 1 not made",
                               }))
      << result.out;
}

TEST(Convert, ANodeWithoutAscOrAvtMakesNothing) {
  SiteFixture site;
  // CYCLE alone leaves both formats off. That is a normal outcome, with status 0 and a line that
  // says why, not a refusal.
  site.Write("SKORVEL/skorvel1.CTL", "CYCLE Y\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n");
  site.Write("RA/TXT/LOGO1.ans", "one\r\n");
  const auto before = site.Files();
  const ProgramResult result = RunProgram(ConvertBinary(), {{"#1"}, site.env, site.Path("SKORVEL"), ""});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "C:\\SKORVEL\\skorvel1.CTL turns neither ASC nor AVT on: a run installs the ANSI screens alone, and there "
                        "is nothing to make\nskorvel-convert: 0 made, 0 left\n");
  EXPECT_EQ(site.Files(), before);
}

TEST(Convert, StartedAsRootMakesItsFilesAsTheBbsUser) {
  // Only root can give files to another user, which the test needs to tell the two owners apart.
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  SiteFixture site;
  site.Write("SKORVEL/skorvel1.CTL", "ASC Y\r\nAVT Y\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n");
  site.Write("RA/TXT/LOGO1.ans", "\x1b[32mone\r\n");
  // Handing over comes after the files are written, since whatever the test wrote later would
  // belong to root again.
  ASSERT_TRUE(HandOverDrive(site, 12345, 23456));
  const ProgramResult result = RunProgram(ConvertBinary(), {{"#1"}, site.env, site.Path("SKORVEL"), ""});
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  for (const std::string name : {"RA/TXT/LOGO1.ASC", "RA/TXT/LOGO1.AVT"}) {
    struct stat info {};
    ASSERT_EQ(::lstat(site.Path(name).c_str(), &info), 0) << name;
    EXPECT_EQ(info.st_uid, 12345u) << name;
    EXPECT_EQ(info.st_gid, 23456u) << name;
  }
}

TEST(Convert, HelpAndVersion) {
  for (const std::string option : {"--help", "-h"}) {
    // No variables and no site are passed: help must be given without them, though a conversion
    // with RA unset is refused.
    const ProgramResult help = RunProgram(ConvertBinary(), {{option}, {}, "/", ""});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: skorvel-convert ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("man skorvel-convert"), std::string::npos);
  }
  const ProgramResult version = RunProgram(ConvertBinary(), {{"--version"}, {}, "/", ""});
  EXPECT_EQ(version.out, "skorvel-convert " SKORVEL_VERSION "\n");
  EXPECT_EQ(version.status, 0);
}

}  // namespace
}  // namespace skorvel::testing
