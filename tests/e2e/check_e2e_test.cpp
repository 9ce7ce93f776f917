// skorvel --check on a real drive: a clean site and one case per problem, each with its line and
// exit status, and the whole drive (names, bytes, modes, owners, times) as it was afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "support/ansi_corpus.h"
#include "support/drive_snapshot.h"
#include "support/rotation_site.h"
#include "support/site_fixture.h"
#include "support/unprivileged.h"

namespace skorvel::testing {
namespace {

// Node 1 of a site a run has been through once: LOGO1 and BYE1 are on the screens, in every format.
class CheckSite : public SiteFixture {
 public:
  // Leaves the site as a finished rotation would: screens installed, state file written. The rows
  // then change one thing each and state what the next run would do, so their expected texts rest
  // on the variants and on the entry order given here, LOGO as entry 1 and BYE as entry 2.
  CheckSite() {
    Write("SKORVEL/skorvel1.CTL",
          ControlFile("Y", "Y", "Y", {{"LOGO", "WELCOME"}, {"BYE", "GOODBYE"}}));
    // LOGO gets three variants and BYE two, in all three formats, so that no format is short of a
    // variant until a row removes one.
    for (const std::string extension : {".ans", ".asc", ".avt"}) {
      WriteVariants(*this, "LOGO", {1, 2, 3}, extension);
      WriteVariants(*this, "BYE", {1, 2}, extension);
    }
    // A default screen stands in for an ASCII variant that is missing. The problem with an ASCII
    // variant therefore shows only when both its own file and the DEF file of the same number are
    // gone.
    Write("RA/TXT/DEF1.ASC", "default 1\r\n");
    Write("RA/TXT/DEF2.ASC", "default 2\r\n");
    // This run installs variant 1 of both entries and records it, which is where "rotation after
    // 1" and the next variants LOGO2 and BYE2 come from.
    const ProgramResult first = Run({"#1"});
    // BYE is the last entry, so its line shows that the run got through both. ADD_FAILURE is used
    // because the fatal googletest assertions return from the function and cannot stand in a
    // constructor.
    if (first.out.find("Using file  : BYE1.ANS") == std::string::npos) ADD_FAILURE() << first.out;
  }
};

// Rows fill these members by position, so a new member belongs at the end and needs a default
// value, or the existing rows shift or stop compiling cleanly.
struct CheckCase {
  std::string label;
  std::function<void(CheckSite&)> change;    // made before the drive is handed to the checking user
  std::function<void(CheckSite&)> restrict;  // modes taken away after that
  std::vector<std::string> lines;            // each somewhere in the report
  // A row that leaves this out expects 1. The rows whose report says "Problems: none" give 0, and
  // 2 stands for cases such as an unset RA or no control file.
  int status = 1;
  // Setting it makes the test start a real run after the check, on the same site, to prove that
  // the check foretold the outcome in the run's own words.
  std::string runSays = {};  // when set: a line the run that follows the check shows, as the check quotes it
  std::string cwd = "SKORVEL";  // the working directory of the check and the run, below the root
  // Serves the rows at a length limit: the entry whose line is exactly 124 characters must not be
  // reported next to the one with 125.
  std::vector<std::string> unshown = {};  // each nowhere in the report
};

// Both steps of a row are called without a test for emptiness, and an empty std::function throws
// when called, so a row without a step names this one.
void Nothing(CheckSite&) {}

// The table is built once, at the first call. Its steps take the site as a parameter and keep
// nothing of their own, so the order of the rows does not matter.
const std::vector<CheckCase>& Cases() {
  static const std::vector<CheckCase> cases = {
      {"clean site", Nothing, Nothing,
       {"Next run   : LOGO2 (rotation after 1): WELCOME1.ans from LOGO2.ans; WELCOME1.asc from LOGO2.asc; "
        "WELCOME1.avt from LOGO2.avt",
        "Next run   : BYE2 (rotation after 1)", "Now        : WELCOME1.ans LOGO1; WELCOME1.asc LOGO1; WELCOME1.avt LOGO1",
        "Control file : C:\\SKORVEL\\skorvel1.CTL, in SKORVEL's directory C:\\SKORVEL", "Problems: none",
        "Exit status 0"},
       0},
      {"clock draw", [](CheckSite& s) { s.Write("SKORVEL/skorvel1.CTL", ControlFile("N", "Y", "Y", {{"LOGO", "WELCOME"}, {"BYE", "GOODBYE"}})); },
       Nothing, {"Next run   : a draw by the clock among LOGO1 to LOGO3", "Problems: none"}, 0},
      {"line that means nothing",
       [](CheckSite& s) { s.Write("SKORVEL/skorvel1.CTL", "CYLCE Y\r\n" + s.Read("SKORVEL/skorvel1.CTL")); }, Nothing,
       {"C:\\SKORVEL\\skorvel1.CTL line 1 \"CYLCE Y\" means nothing"}},
      {"option that is not Y",
       [](CheckSite& s) { s.Write("SKORVEL/skorvel1.CTL", ControlFile("YES", "Y", "Y", {{"LOGO", "WELCOME"}})); },
       Nothing, {"line 2 \"CYCLE YES\" sets its option to \"S\", which is off"}},
      {"INPUT NAME without OUTPUT NAME",
       [](CheckSite& s) { s.Write("SKORVEL/skorvel1.CTL", s.Read("SKORVEL/skorvel1.CTL") + "INPUT NAME HEADLN\r\n"); },
       Nothing, {"line 9: INPUT NAME HEADLN has no OUTPUT NAME after it and is dropped"}},
      // A run reads LF line ends as line ends: a file from a Linux editor is no problem.
      {"LF line ends",
       [](CheckSite& s) {
         // All three line ends are mixed here: LF after CYCLE Y, a lone CR after ASC Y, and CR LF
         // after AVT Y. Both entries must still be found, with their rotation going on at variant
         // 2.
         s.Write("SKORVEL/skorvel1.CTL",
                 "CYCLE Y\nASC Y\rAVT Y\r\nINPUT NAME LOGO\nOUTPUT NAME WELCOME\nINPUT NAME BYE\nOUTPUT NAME GOODBYE\n");
       },
       Nothing, {"Next run   : LOGO2 (rotation after 1)", "Next run   : BYE2 (rotation after 1)", "Problems: none"}, 0},
      {"no entries: a misspelt OUTPUT NAME",
       [](CheckSite& s) { s.Write("SKORVEL/skorvel1.CTL", "CYCLE Y\r\nINPUT NAME LOGO\r\nOUTPT NAME WELCOME\r\n"); },
       Nothing,
       {"line 3 \"OUTPT NAME WELCOME\" means nothing",
        "C:\\SKORVEL\\skorvel1.CTL holds no INPUT NAME and OUTPUT NAME pair: a run rotates nothing and leaves "
        "C:\\SKORVEL\\skorvel1.NUM as it was"}},
      {"output name that is a variant",
       [](CheckSite& s) { s.Write("SKORVEL/skorvel1.CTL", ControlFile("Y", "N", "N", {{"LOGO", "WELCOME"}, {"WELC", "WELC"}})); },
       Nothing, {"OUTPUT NAME WELC1 (entry 2) is a variant of INPUT NAME WELC (entry 2)"}},
      {"output name that is a default ASCII screen",
       [](CheckSite& s) { s.Write("SKORVEL/skorvel1.CTL", ControlFile("Y", "Y", "Y", {{"LOGO", "WELCOME"}, {"BYE", "DEF"}})); },
       Nothing,
       {"OUTPUT NAME DEF1 (entry 2) would write the default ASCII screen DEF1.ASC of entry 1 (ASC Y): a run ends before "
        "it changes anything"}},
      {"output name that is a variant of another node's input name",
       [](CheckSite& s) { s.Write("SKORVEL/skorvel2.CTL", ControlFile("Y", "N", "N", {{"GOODBYE", "FAREWELL"}})); },
       Nothing,
       {"OUTPUT NAME GOODBYE1 (entry 2) is a variant of INPUT NAME GOODBYE (entry 1 of C:\\SKORVEL\\skorvel2.CTL): a run "
        "ends before it changes anything"}},
      // A tab shows as nothing on a terminal: the check and the run name it.
      {"tab in a name",
       [](CheckSite& s) { s.Write("SKORVEL/skorvel1.CTL", "CYCLE Y\r\nINPUT NAME\tLOGO\r\nOUTPUT NAME WELCOME\r\n"); },
       Nothing,
       {"Entry 1: ^ILOGO -> WELCOME1",
        "a run ends with \"Bad file name\" at INPUT NAME 1 OF C:\\SKORVEL\\skorvel1.CTL; INPUT NAME \"^ILOGO\" of "
        "entry 1 holds a tab (^I), which no DOS name can hold"},
       1, " INPUT NAME \"^ILOGO\" of entry 1 holds a tab (^I), which no DOS name can hold"},
      {"control character in a name",
       [](CheckSite& s) { s.Write("SKORVEL/skorvel1.CTL", "CYCLE Y\r\nINPUT NAME LOGO\r\nOUTPUT NAME WEL\x1b\r\n"); },
       Nothing,
       {"at OUTPUT NAME 1 OF C:\\SKORVEL\\skorvel1.CTL; OUTPUT NAME \"WEL^[1\" of entry 1 holds the control "
        "character ^[, which no DOS name can hold"},
       1, " OUTPUT NAME \"WEL^[1\" of entry 1 holds the control character ^[, which no DOS name can hold"},
      {"blank inside a name",
       [](CheckSite& s) { s.Write("SKORVEL/skorvel1.CTL", ControlFile("Y", "N", "N", {{"LOGO", "WEL COME"}})); },
       Nothing, {"a run ends with \"Bad file name\" at OUTPUT NAME 1 OF C:\\SKORVEL\\skorvel1.CTL"}},
      {"case twins", [](CheckSite& s) { s.Write("RA/TXT/logo2.ANS", "another design\r\n"); }, Nothing,
       {"LOGO2.ans and logo2.ANS in ", "differ only in letter case: DOS sees only LOGO2.ans"}},
      // The clock draws a digit: of eleven variants LOGO10 and LOGO11 never come up.
      {"clock draw among more than nine variants",
       [](CheckSite& s) {
         // The first N turns the rotation off and so brings in the clock draw. ASC and AVT are off
         // as well, so the variants added below need no .asc or .avt files beside them.
         s.Write("SKORVEL/skorvel1.CTL", ControlFile("N", "N", "N", {{"LOGO", "WELCOME"}, {"BYE", "GOODBYE"}}));
         // Adds to LOGO1 to LOGO3 from the constructor, which makes eleven. The census counts all
         // of them, but a single digit from 1 to 9 cannot reach the last two.
         WriteVariants(s, "LOGO", {4, 5, 6, 7, 8, 9, 10, 11});
       },
       Nothing,
       {"entry 1: LOGO10.ans is never shown: the clock draws 1 to 9",
        "entry 1: LOGO11.ans is never shown: the clock draws 1 to 9",
        "Variants   : LOGO1, LOGO2, LOGO3, LOGO4, LOGO5, LOGO6, LOGO7, LOGO8, LOGO9, LOGO10 (never shown), LOGO11 "
        "(never shown); the census counts 11",
        "Exit status 1"}},
      // A text directory of 47 characters: the copy onto WELCOME1 is a line of 125 characters, the
      // one onto GOODBYE1 exactly 124, which a run still runs.
      {"copy lines of 125 and 124 characters",
       [](CheckSite& s) {
         // The directory stands twice in a copy line, so one more character in it lengthens the
         // line by two. The two entries differ by one only because LOGO2.ans is a character longer
         // than BYE2.ans, while WELCOME1.ans and GOODBYE1.ans are equally long.
         const std::string deep = "RA/TXTS/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH";
         // Only the parents are made. The rename below supplies the last ABCDEFGH itself and
         // carries the screens and variants along, so nothing has to be written again.
         std::filesystem::create_directories(s.Path("RA/TXTS/ABCDEFGH/ABCDEFGH/ABCDEFGH"));
         std::filesystem::rename(s.Path("RA/TXT"), s.Path(deep));
         ConfigRaFields fields;
         // CONFIG.RA must follow the move, or the check would look in the old C:\RA\TXT. The
         // length is that of "C:\RA\TXTS\", 11 characters, and four parts of 9 with their
         // backslashes: 11 + 36 = 47.
         fields.textDirectory = "C:\\RA\\TXTS\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\";
         s.Write("RA/CONFIG.RA", MakeConfigRa(fields));
       },
       Nothing,
       {"the copy of C:\\RA\\TXTS\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\LOGO2.ans to "
        "C:\\RA\\TXTS\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\WELCOME1.ans makes a command line over 124 characters",
        "Exit status 1"},
       1, "", "SKORVEL", {"BYE2.ans to ", "GOODBYE1.ans makes a command line"}},
      // A text directory of 105 characters: LOGO's census line with its redirection, the line the
      // run gives the interpreter, is 125 characters; BYE's exactly 124, which a run still runs.
      {"census lines of 125 and 124 characters with their redirection",
       [](CheckSite& s) {
         // The census line is "DIR " with 4 characters, the directory with 105, "LOGO*.ans" with 9
         // and ">x1.LAX" with 7: 125 together. "BYE*.ans" is one shorter and gives 124. Without
         // the redirection both would fit, so this row fails if the check leaves it out of the
         // count.
         std::string dos = "C:\\RA\\TXTS\\";
         std::string host = "RA/TXTS";
         // The DOS name and the host path grow in step, so that they keep naming the same
         // directory. Ten parts of 9 characters take the DOS name from 11 to 101.
         for (int i = 0; i < 10; ++i) {
           dos += "ABCDEFGH\\";
           host += "/ABCDEFGH";
         }
         // The last 4 characters bring the directory to 105. Any other length here moves both
         // census lines away from the limit.
         dos += "ABC\\";
         // Made without ABC, which the rename below puts in place by moving the whole text
         // directory there.
         std::filesystem::create_directories(s.Path(host));
         std::filesystem::rename(s.Path("RA/TXT"), s.Path(host + "/ABC"));
         ConfigRaFields fields;
         fields.textDirectory = dos;
         s.Write("RA/CONFIG.RA", MakeConfigRa(fields));
       },
       Nothing,
       {"ABC\\LOGO*.ans>x1.LAX\" is over 124 characters: a run ends with \"Illegal function call\" at SHELL DIR C:\\RA",
        "Exit status 1"},
       1,
       "Illegal function call in module SKORVEL at SHELL DIR C:\\RA\\TXTS\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\"
       "ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABC\\LOGO*.ans>x1.LAX",
       "SKORVEL",
       {"BYE*.ans>x1.LAX\" is over"}},
      {"a design's SAUCE credits", [](CheckSite& s) { s.Write("RA/TXT/LOGO2.ans", s.Read("RA/TXT/LOGO2.ans") + SauceOf("Harbour \x1b[2JLight", false)); },
       Nothing, {"   Credits    : LOGO2 \"Harbour ^[[2JLight\" by Test Artist / SKORVEL", "Problems: none"}, 0},
      {"gap in the numbers", [](CheckSite& s) { s.Write("RA/TXT/LOGO4.ans", VariantBytes("LOGO4.ans")); std::filesystem::remove(s.Path("RA/TXT/LOGO3.ans")); },
       Nothing,
       {"entry 1: LOGO3.ANS is missing (the census counts 3 files)", "entry 1: LOGO4.ans is never shown",
        "Variants   : LOGO1, LOGO2, LOGO3, LOGO4 (never shown); the census counts 3", "Missing    : LOGO3"}},
      {"missing ASCII variant and default screen",
       [](CheckSite& s) {
         // BYE1 is on the screen, so BYE2 is the next variant. Its own file and DEF2.ASC both have
         // to go, since either one would give the ASCII screen something to show.
         std::filesystem::remove(s.Path("RA/TXT/BYE2.asc"));
         std::filesystem::remove(s.Path("RA/TXT/DEF2.ASC"));
       },
       Nothing,
       {"entry 2: neither BYE2.asc nor C:\\RA\\TXT\\DEF2.ASC is there: with that variant the ASCII screen stays on the "
        "design before; a run says \"Missing file: DEF2.ASC - GOODBYE1.ASC left as it was\"; make it with "
        "`skorvel-convert '#1'`"}},
      {"empty ASCII variant", [](CheckSite& s) { s.Write("RA/TXT/LOGO3.asc", ""); }, Nothing,
       {"entry 1: C:\\RA\\TXT\\LOGO3.asc is empty: a run that installs it deletes it"}},
      {"missing Avatar variant", [](CheckSite& s) { std::filesystem::remove(s.Path("RA/TXT/LOGO2.avt")); }, Nothing,
       {"entry 1: LOGO2.avt is missing: with that variant the Avatar screen stays on the design before while the ANSI "
        "screen changes; a run says \"Missing file: LOGO2.AVT - WELCOME1.AVT left as it was\"; make it with "
        "`skorvel-convert '#1'`"}},
      {"name longer than 8 + 3",
       [](CheckSite& s) {
         // BULLETIN fits in 8 characters, but the variant number makes BULLETIN1 nine. The output
         // name BULL is kept short so that the input name is the only one too long.
         s.Write("SKORVEL/skorvel1.CTL", ControlFile("Y", "N", "N", {{"BULLETIN", "BULL"}}));
         WriteVariants(s, "BULLETIN", {1});
       },
       Nothing, {"BULLETIN1.ans is longer than 8 + 3: a DOS emulator shows it as BULLET~1.ANS"}},
      {"no variants", [](CheckSite& s) { s.Write("SKORVEL/skorvel1.CTL", ControlFile("Y", "N", "N", {{"NEWS", "HEADLINE"}})); },
       Nothing, {"entry 1: no variant NEWS1.ANS, NEWS2.ANS, ... in C:\\RA\\TXT\\: a run ends here with \"NO FILES!!!\""}},
      {"state file out of step", [](CheckSite& s) { s.Write("SKORVEL/SKORVEL1.NUM", " 1 \r\n 1 \r\n 2 \r\n"); }, Nothing,
       {"C:\\SKORVEL\\skorvel1.NUM holds 3 numbers for 2 entries"}},
      {"screen this user cannot replace", Nothing, [](CheckSite& s) { s.Chmod("RA/TXT/WELCOME1.ANS", 0444); },
       {"C:\\RA\\TXT\\WELCOME1.ans cannot be replaced by this user"}},
      {"state file this user cannot replace", Nothing, [](CheckSite& s) { s.Chmod("SKORVEL/SKORVEL1.NUM", 0444); },
       {"C:\\SKORVEL\\skorvel1.NUM cannot be replaced by this user"}},
      {"text directory this user cannot write", Nothing, [](CheckSite& s) { s.Chmod("RA/TXT", 0555); },
       {"the text directory ", "/RA/TXT cannot be written by this user"}},
      {"working directory this user cannot write", [](CheckSite& s) { s.MakeDir("WORK"); },
       [](CheckSite& s) { s.Chmod("WORK", 0555); },
       {"the working directory ", "/WORK cannot be written by this user: a run needs it for its scratch file x1.LAX",
        "Exit status 2"},
       2, "", "WORK"},
      {"one control file found by the search",
       [](CheckSite& s) {
         // The copy has to come first, because the next line empties the file it reads from.
         s.Write("BBS/NODE1/skorvel1.CTL", s.Read("SKORVEL/skorvel1.CTL"));
         // Left empty rather than removed: the report must give the emptiness as the reason for
         // the search and tell that a run deletes the file.
         s.Write("SKORVEL/skorvel1.CTL", "");
       },
       Nothing,
       {"Control file : C:\\BBS\\NODE1\\skorvel1.CTL, by the search of drive C:, as C:\\SKORVEL\\skorvel1.CTL is empty",
        "C:\\SKORVEL\\skorvel1.CTL is empty: a run deletes it and searches the drive"}},
      // Read where it lies, but with SKORVEL's directory given up: the state file goes to the working directory.
      {"control file found by the search, run from a node's directory",
       [](CheckSite& s) {
         // Copied before the original is removed. The contents are those of the clean site, so
         // where the file lies is the only difference, and the row expects a note about the state
         // file but no problem.
         s.Write("BBS/NODE1/skorvel1.CTL", s.Read("SKORVEL/skorvel1.CTL"));
         std::filesystem::remove(s.Path("SKORVEL/skorvel1.CTL"));
         s.MakeDir("RA/NODE1");
       },
       Nothing,
       {"the control file C:\\BBS\\NODE1\\skorvel1.CTL comes from the search of the drive: a run keeps its state "
        "file skorvel1.NUM in the working directory C:\\RA\\NODE1 (",
        "/RA/NODE1/", ".NUM), not beside the control file", "Problems: none"},
       0, "", "RA/NODE1"},
      // Either may be a caller's upload: a run takes neither.
      {"two control files found by the search",
       [](CheckSite& s) {
         // Two copies with the same contents in different directories, so nothing in the files
         // themselves could favour one of them. Both are made while the original can still be
         // read.
         s.Write("BBS/NODE1/skorvel1.CTL", s.Read("SKORVEL/skorvel1.CTL"));
         s.Write("OLD/skorvel1.CTL", s.Read("SKORVEL/skorvel1.CTL"));
         std::filesystem::remove(s.Path("SKORVEL/skorvel1.CTL"));
       },
       Nothing,
       {"the search of drive C: finds 2 control files that fit, C:\\BBS\\NODE1\\skorvel1.CTL, C:\\OLD\\skorvel1.CTL: a run "
        "takes none and ends with \"More than one control file skorvel1.CTL on drive C:\"; keep one, in C:\\SKORVEL",
        "Exit status 2"},
       2},
      {"an empty control file found by the search",
       [](CheckSite& s) {
         // An empty file met by the search is left where it is, unlike an empty one in SKORVEL's
         // own directory, which a run deletes. With no other file to find, the outcome is that of
         // a missing control file.
         s.Write("FILES/UPLOAD/skorvel1.CTL", "");
         std::filesystem::remove(s.Path("SKORVEL/skorvel1.CTL"));
       },
       Nothing,
       {"the search of drive C: finds only C:\\FILES\\UPLOAD\\skorvel1.CTL, which is empty: a run leaves it and ends "
        "with \"SKORVEL.CTL FILE MISSING\"",
        "Exit status 2"},
       2},
      {"text directory without its backslash",
       [](CheckSite& s) {
         // File names are put straight after the directory text. Without the closing backslash,
         // LOGO2.ans becomes C:\RA\TXTLOGO2.ans, a name in C:\RA beside the directory and not in
         // it.
         ConfigRaFields fields;
         fields.textDirectory = "C:\\RA\\TXT";
         s.Write("RA/CONFIG.RA", MakeConfigRa(fields));
       },
       Nothing, {"the text directory C:\\RA\\TXT in C:\\RA\\CONFIG.RA does not end in \\: a run looks for the screens beside it"}},
      {"no control file", [](CheckSite& s) { std::filesystem::remove(s.Path("SKORVEL/skorvel1.CTL")); }, Nothing,
       {"no control file: C:\\SKORVEL\\skorvel1.CTL is not there", "SKORVEL.CTL FILE MISSING", "Exit status 2"}, 2},
      {"COMSPEC set", [](CheckSite& s) { s.SetEnv("COMSPEC", "C:\\BIN\\SHELL.COM"); }, Nothing,
       {"COMSPEC is C:\\BIN\\SHELL.COM: a run lists and copies through it; this check lists with the built-in commands"},
       0},
      {"RA unset", [](CheckSite& s) { s.DropEnv("RA"); }, Nothing, {"RA is not set", "Exit status 2"}, 2},
      {"RA as a host path", [](CheckSite& s) { s.SetEnv("RA", s.Path("RA")); }, Nothing,
       {"RA must be a DOS name such as C:\\RA, not a host path"}, 2},
      {"RA on a drive not mapped", [](CheckSite& s) { s.SetEnv("RA", "Q:\\RA"); }, Nothing,
       {"drive Q: of RA is not mapped by SKORVEL_DRIVES"}, 2},
      {"no node", Nothing, Nothing, {"the command line names no node"}, 2},
      // A state number a run meets: each as the run that follows tells it.
      {"state number no DOS name can hold", [](CheckSite& s) { s.Write("SKORVEL/SKORVEL1.NUM", " -1E10 \r\n 1 \r\n"); },
       Nothing,
       {"entry 1: the state number -1E+10 makes the next variant LOGO-1E+10, which no DOS name can be: a run ends with "
        "\"Bad file name\" at EXISTS C:\\RA\\TXT\\LOGO-1E+10.ans, and so does every run until the state file is mended"},
       1, "Bad file name in module SKORVEL at EXISTS C:\\RA\\TXT\\LOGO-1E+10.ans"},
      {"state number below the first variant", [](CheckSite& s) { s.Write("SKORVEL/SKORVEL1.NUM", " -1 \r\n 1 \r\n"); },
       Nothing,
       {"entry 1: the state number -1 makes the next variant LOGO0, which has no ANSI file: a run says \"Missing file: "
        "LOGO0.ANS - screens left as they were\""},
       1, " Missing file: LOGO0.ANS - screens left as they were"},
      {"state number between two variants", [](CheckSite& s) { s.Write("SKORVEL/SKORVEL1.NUM", " .5 \r\n 1 \r\n"); },
       Nothing,
       {"entry 1: the state number .5 makes the next variant LOGO1.5, which has no ANSI file: a run says \"Missing "
        "file: LOGO1.5.ANS - screens left as they were\""},
       1, " Missing file: LOGO1.5.ANS - screens left as they were"},
      {"directory at an output screen's name",
       [](CheckSite& s) {
         // The installed screen has to go first, since a directory cannot be made at a name that a
         // file holds. The next copy, LOGO2 onto WELCOME1, then meets the directory.
         std::filesystem::remove(s.Path("RA/TXT/WELCOME1.ANS"));
         s.MakeDir("RA/TXT/WELCOME1.ANS");
       },
       Nothing,
       {"C:\\RA\\TXT\\WELCOME1.ans is a directory: a run ends with \"Path/File access error\" at COPY "
        "C:\\RA\\TXT\\LOGO2.ans C:\\RA\\TXT\\WELCOME1.ans"},
       1, "Path/File access error in module SKORVEL at COPY C:\\RA\\TXT\\LOGO2.ans C:\\RA\\TXT\\WELCOME1.ans"},
      // A run deletes an empty state file first: one it may not delete ends it before any screen.
      {"empty state file this user cannot delete", [](CheckSite& s) { s.Write("SKORVEL/SKORVEL1.NUM", ""); },
       [](CheckSite& s) { s.Chmod("SKORVEL/SKORVEL1.NUM", 0444); },
       {"C:\\SKORVEL\\skorvel1.NUM cannot be replaced by this user (read-only, or another user's): a run ends with "
        "\"Path/File access error\" at KILL C:\\SKORVEL\\skorvel1.NUM before it changes anything",
        "C:\\SKORVEL\\skorvel1.NUM is empty; a run deletes it before the entries, also a run that ends early",
        "Exit status 2"},
       2, "Path/File access error in module SKORVEL at KILL C:\\SKORVEL\\skorvel1.NUM"},
      {"state file that begins with Ctrl-Z", [](CheckSite& s) { s.Write("SKORVEL/SKORVEL1.NUM", "\x1a 2 \r\n 1 \r\n"); },
       Nothing,
       {"C:\\SKORVEL\\skorvel1.NUM begins with Ctrl-Z, which ends its data: it holds no numbers, as an empty one does; "
        "a run deletes it before the entries, also a run that ends early, and starts every entry at variant 1",
        "Next run   : LOGO1 (rotation after 0)", "Problems: none"},
       0, " Using file  : LOGO1.ANS"},
  };
  return cases;
}

// Each row goes through the same order: change the site, hand it over, take modes away, snapshot,
// check, snapshot again, and only then a real run where the row asks for one.
TEST(Check, TellsEachProblemOnItsLineAndChangesNothing) {
  for (const CheckCase& row : Cases()) {
    SCOPED_TRACE(row.label);
    // A new site for each row, because the changes and the real run at the end would otherwise
    // reach the rows after it.
    CheckSite site;
    row.change(site);
    // Root passes over permission bits, so the read-only rows mean something only when the check
    // runs as another user. The call comes after the change, so that the files a row adds are
    // handed over too.
    const std::optional<std::vector<std::string>> unprivileged = UnprivilegedWrapper(site);
    // GTEST_SKIP returns from the whole test, so the rows that need no permission bits are not run
    // either.
    if (!unprivileged) GTEST_SKIP() << "no way to run the check where permission bits bind";
    // Comes before the first snapshot, so that the modes taken away here are part of the state the
    // check must leave alone.
    row.restrict(site);
    // The row without a node is picked out by its label, so the label here and the one in the
    // table must change together. Its argument "3" lacks the # that marks a node.
    const std::vector<std::string> args =
        row.label == "no node" ? std::vector<std::string>{"--check", "3"} : std::vector<std::string>{"--check", "#1"};
    const std::string& cwd = row.cwd;

    const auto before = SnapshotBelow(site.Root());
    const ProgramResult result = site.RunUnder(*unprivileged, args, cwd);
    // Taken before the real run further down, which may install screens and rewrite the state
    // file. Taken later, it would blame those changes on the check.
    const auto after = SnapshotBelow(site.Root());

    // Compared with an empty list, not by size, so that a failing row prints what changed.
    EXPECT_EQ(SnapshotDifferences(before, after), std::vector<std::string>{});
    EXPECT_EQ(result.status, row.status) << result.out;
    // Each text is looked for on its own. That lets a row split a line around the host path, which
    // depends on the site's root: "the working directory " and "/WORK cannot be written" are two
    // texts of one line.
    for (const std::string& line : row.lines) EXPECT_NE(result.out.find(line), std::string::npos) << line << "\n" << result.out;
    for (const std::string& text : row.unshown) EXPECT_EQ(result.out.find(text), std::string::npos) << text << "\n" << result.out;
    // Problems belong in the report on standard output, so the error output stays empty even in
    // the rows that end with status 2.
    EXPECT_EQ(result.err, "");
    if (row.runSays.empty()) continue;
    // The arguments without the leading --check, under the same user and in the same directory, so
    // that the run meets the conditions the check judged.
    const ProgramResult run = site.RunUnder(*unprivileged, {args.begin() + 1, args.end()}, cwd);
    // The line end is part of the search, so the expected text must close its line: " Using file
    // : LOGO1.ANS" does not match a line that goes on after the name. The start is left open.
    EXPECT_NE(run.out.find(row.runSays + "\r\n"), std::string::npos) << row.runSays << "\n" << run.out << run.err;
  }
}

}  // namespace
}  // namespace skorvel::testing
