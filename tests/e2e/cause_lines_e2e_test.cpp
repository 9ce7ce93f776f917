// The lines a run adds where its own message alone would send a sysop the wrong way: each row
// is a site spoiled one way, run through the real skorvel on a real drive, with the line it
// adds, the message that still stands, and the drive as it was where the run ends first. Where
// the check can tell the same cause, its report holds the same words.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "support/drive_snapshot.h"
#include "support/injection.h"
#include "support/program.h"
#include "support/rotation_site.h"
#include "support/site_fixture.h"
#include "support/unprivileged.h"

namespace skorvel::testing {
namespace {

// One entry LOGO/WELCOME with two variants, the single-node run's control file in SKORVEL;
// the run works in C:\WORK.
class CauseSite : public SiteFixture {
 public:
  CauseSite() {
    WriteVariants(*this, "LOGO", {1, 2});
    Write("SKORVEL/skorvel.CTL", ControlFile("Y", "", "", {{"LOGO", "WELCOME"}}));
    MakeDir("WORK");
  }
};

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void Nothing(CauseSite&) {}

enum class RunAs { kSelf, kUnprivileged, kStrace };

struct CauseCase {
  std::string label;
  std::function<void(CauseSite&)> spoil;  // made before the drive is handed to the unprivileged user
  std::vector<std::string> args;
  std::function<std::string(const CauseSite&)> added;  // the whole line the run adds
  std::function<std::string(const CauseSite&)> stands;  // the text that was there before it, still there; empty: none
  bool untouched = true;     // the run ends before anything is changed: the drive's look is as it was
  std::string checkCause = {};  // empty: the check tells no such cause; else this text is in its report
  RunAs runAs = RunAs::kSelf;
  std::string straceInjection = {};  // kStrace: for the calls on the directory of drive D
  std::function<void(CauseSite&)> restrict = Nothing;  // made after the drive is handed over
};

std::function<std::string(const CauseSite&)> Text(const std::string& text) {
  return [text](const CauseSite&) { return text; };
}

const std::vector<CauseCase>& Cases() {
  static const std::vector<CauseCase> cases = {
      {"RA a host path", [](CauseSite& s) { s.SetEnv("RA", s.Path("RA")); }, {},
       Text(" RA must be a DOS name such as C:\\RA, not a host path"),
       [](const CauseSite& s) {
         return "Path not found in module SKORVEL at OPEN FOR APPEND " + Upper(s.Path("RA")) + "\\CONFIG.RA";
       },
       true, "RA must be a DOS name such as C:\\RA, not a host path",
       // Started as root, a run whose RA names no directory finds no owner to work as, and ends
       // before this: as the BBS's own user, the run gets to say why.
       RunAs::kUnprivileged},
      {"SKORVEL a host path", [](CauseSite& s) { s.SetEnv("SKORVEL", s.Path("SKORVEL")); }, {},
       Text(" SKORVEL must be a DOS name such as C:\\SKORVEL, not a host path"),
       [](const CauseSite& s) {
         return "Path not found in module SKORVEL at OPEN FOR APPEND " + Upper(s.Path("SKORVEL")) + "\\skorvel.CTL";
       },
       true, "SKORVEL must be a DOS name such as C:\\SKORVEL, not a host path"},
      {"RA on a drive that SKORVEL_DRIVES does not map",
       [](CauseSite& s) {
         s.MakeDir("FILES");
         s.SetEnv("SKORVEL_DRIVES", s.DrivesValue() + ";D=" + s.Path("FILES"));
         s.SetEnv("RA", "Q:\\RA");
       },
       {}, Text(" Drive Q: of RA is not mapped by SKORVEL_DRIVES, which maps C:, D:"),
       Text("Path not found in module SKORVEL at EXISTS Q:\\RA\\CONFIG.RA"), true,
       "drive Q: of RA is not mapped by SKORVEL_DRIVES, which maps C:, D:", RunAs::kUnprivileged},
      {"SKORVEL on a drive that SKORVEL_DRIVES does not map", [](CauseSite& s) { s.SetEnv("SKORVEL", "E:\\SKORVEL"); },
       {}, Text(" Drive E: of SKORVEL is not mapped by SKORVEL_DRIVES, which maps C:"),
       Text("Path not found in module SKORVEL at EXISTS E:\\SKORVEL\\skorvel.CTL"), true,
       "drive E: of SKORVEL is not mapped by SKORVEL_DRIVES, which maps C:"},
      // Forgotten, the map leaves C: on the host's /: C:\SKORVEL is looked for as /SKORVEL.
      {"SKORVEL_DRIVES unset", [](CauseSite& s) { s.DropEnv("SKORVEL_DRIVES"); }, {},
       Text(" SKORVEL C:\\SKORVEL is the host's /SKORVEL: SKORVEL_DRIVES is not set, so drive C: is the host's /"),
       Text("Path not found in module SKORVEL at OPEN FOR APPEND C:\\SKORVEL\\skorvel.CTL"), true,
       "a run ends with \"Path not found\" at OPEN FOR APPEND C:\\SKORVEL\\skorvel.CTL; SKORVEL C:\\SKORVEL is the "
       "host's /SKORVEL: SKORVEL_DRIVES is not set, so drive C: is the host's /",
       // Started as root, C:\RA names no directory on the host's /: no owner, and the run stops first.
       RunAs::kUnprivileged},
      // Node 7's control file is one the search cannot find, so no copy elsewhere on the host is taken.
      {"SKORVEL_DRIVES and SKORVEL unset: the search is of the whole host",
       [](CauseSite& s) {
         s.DropEnv("SKORVEL_DRIVES");
         s.DropEnv("SKORVEL");
         MakeNodeLockFile(s, "WORK");  // where such a run takes its turn
       },
       {"#7"}, Text(" SKORVEL_DRIVES is not set: drive C: is the host's /, and a search of drive C: searches the whole host"),
       Text("SKORVEL.CTL FILE MISSING"), true,
       "a run ends with \"SKORVEL.CTL FILE MISSING\"; SKORVEL_DRIVES is not set: drive C: is the host's /, and a "
       "search of drive C: searches the whole host", RunAs::kUnprivileged},
      {"a working directory without write bits, even for root", [](CauseSite& s) { s.Chmod("WORK", 0555); }, {},
       [](const CauseSite& s) {
         return " The working directory " + s.Path("WORK") + " cannot be written by this user: a run needs it for " +
                "its scratch file X.LAX and ends before it changes anything";
       },
       Text(""), true, "cannot be written by this user: a run needs it for its scratch file X.LAX and ends before"},
      {"a working directory of another user", Nothing, {},
       [](const CauseSite& s) {
         return " The working directory " + s.Path("WORK") + " cannot be written by this user: a run needs it for " +
                "its scratch file X.LAX and ends before it changes anything";
       },
       Text(""), true, "cannot be written by this user: a run needs it for its scratch file X.LAX and ends before",
       RunAs::kUnprivileged, "",
       [](CauseSite& s) {
         // Back to root, who may write it; the user the run is started as may not.
         if (chown(s.Path("WORK").c_str(), 0, 0) != 0) ADD_FAILURE() << "cannot give WORK back to root";
       }},
      {"the control file that the drive-wide search found",
       [](CauseSite& s) {
         std::filesystem::remove(s.Path("SKORVEL/skorvel.CTL"));
         s.Write("FILES/UPLOADS/skorvel.CTL", ControlFile("Y", "", "", {{"LOGO", "WELCOME"}}));
       },
       {}, Text(" Using control file C:\\FILES\\UPLOADS\\skorvel.CTL, found by the search of drive C:"),
       Text(" Using file  : LOGO1.ANS"), false},
      {"the node's control file looked for", Nothing, {"#1"},
       Text(" Looked for C:\\SKORVEL\\skorvel1.CTL, then for skorvel1.CTL on all of drive C:"),
       Text("SKORVEL.CTL FILE MISSING"), true},
      {"a node the search cannot find", Nothing, {"#7"},
       Text(" Looked for C:\\SKORVEL\\skorvel7.CTL; the search of drive C: finds only skorvel.CTL, skorvel1.CTL "
            "and skorvel2.CTL"),
       Text("SKORVEL.CTL FILE MISSING"), true},
      {"the control file looked for in the working directory",
       [](CauseSite& s) {
         s.DropEnv("SKORVEL");
         s.Write("FILES/skorvel2.CTL", "");
         MakeNodeLockFile(s, "WORK");  // where such a run takes its turn
       },
       {"#2"},
       Text(" Looked for skorvel2.CTL in the working directory, then on drive C:, where C:\\FILES\\skorvel2.CTL is "
            "empty"),
       Text("SKORVEL.CTL FILE MISSING"), true},
      {"a missing CONFIG.RA", [](CauseSite& s) { s.SetEnv("RA", "C:\\WORK"); }, {},
       [](const CauseSite& s) { return " Looked for C:\\WORK\\CONFIG.RA, on the host " + s.Path("WORK/CONFIG.RA"); },
       Text(" CONFIG.RA file missing!!!"), false},
      {"a drive's directory this user may not look into",
       [](CauseSite& s) {
         s.MakeDir("LOCKED/FILES");
         s.SetEnv("SKORVEL_DRIVES", s.DrivesValue() + ";D=" + s.Path("LOCKED/FILES"));
       },
       {},
       [](const CauseSite& s) {
         return "SKORVEL_DRIVES: the directory \"" + s.Path("LOCKED/FILES") +
                "\" of drive D: cannot be looked at: Permission denied";
       },
       Text(""), true, "", RunAs::kUnprivileged, "", [](CauseSite& s) { s.Chmod("LOCKED", 0); }},
      {"a drive's directory whose look fails with an I/O error",
       [](CauseSite& s) {
         s.MakeDir("FILES");
         s.SetEnv("SKORVEL_DRIVES", s.DrivesValue() + ";D=" + s.Path("FILES"));
       },
       {},
       [](const CauseSite& s) {
         return "SKORVEL_DRIVES: the directory \"" + s.Path("FILES") +
                "\" of drive D: cannot be looked at: Input/output error";
       },
       Text(""), true, "", RunAs::kStrace, "readlink:error=EIO:when=1"},
  };
  return cases;
}

// The wrapper a row runs under, or none when it cannot be run here.
std::optional<std::vector<std::string>> WrapperFor(const CauseCase& c, const CauseSite& site, bool strace) {
  switch (c.runAs) {
    case RunAs::kSelf:
      return std::vector<std::string>{};
    case RunAs::kUnprivileged:
      return UnprivilegedWrapper(site);
    case RunAs::kStrace:
      if (!strace) return std::nullopt;
      return StraceWrapper({"-P", site.Path("FILES"), "--inject=" + c.straceInjection});
  }
  return std::nullopt;
}

TEST(CauseLinesEndToEnd, EachAddsItsLineBesideTheMessageThatStands) {
  const bool strace = NeedStrace();
  for (const CauseCase& c : Cases()) {
    SCOPED_TRACE(c.label);
    CauseSite site;
    c.spoil(site);
    const std::optional<std::vector<std::string>> wrapper = WrapperFor(c, site, strace);
    if (!wrapper) {
      std::cout << "not run here (no strace, or no other user to run as): " << c.label << "\n";
      continue;
    }
    // Without the map the run looks for C:\SKORVEL on the host's own /, which must not hold one.
    if (c.label.starts_with("SKORVEL_DRIVES unset") && std::filesystem::exists("/SKORVEL")) {
      std::cout << "not run here (the host has a /SKORVEL): " << c.label << "\n";
      continue;
    }
    // Only root can give a directory to another user; any other user is the other user already.
    if (c.label == "a working directory of another user" && geteuid() != 0) {
      std::cout << "not run here (not root): " << c.label << "\n";
      continue;
    }
    c.restrict(site);
    const auto before = SnapshotBelow(site.Root());
    const ProgramResult result = site.RunUnder(*wrapper, c.args, "WORK");
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = ConsoleLines(result.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.added(site)), lines.end()) << result.out;
    const std::string stands = c.stands(site);
    if (!stands.empty()) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), stands), lines.end()) << result.out;
      // A run that ends there ends with its own message still last, the line above it.
      std::vector<std::string> shown = lines;
      std::erase_if(shown, [](const std::string& line) { return line.empty() || line == "\a"; });  // and the beep
      if (c.untouched) {
        ASSERT_GE(shown.size(), 2u) << result.out;
        EXPECT_EQ(shown.back(), stands) << result.out;
        EXPECT_EQ(shown[shown.size() - 2], c.added(site)) << result.out;
      }
    }
    if (c.untouched) {
      EXPECT_EQ(SnapshotDifferences(before, SnapshotBelow(site.Root()), Times::kIgnored), std::vector<std::string>{});
    }
    if (c.checkCause.empty()) continue;
    std::vector<std::string> checkArgs = {"--check"};
    checkArgs.insert(checkArgs.end(), c.args.begin(), c.args.end());
    const ProgramResult check = site.RunUnder(*wrapper, checkArgs, "WORK");
    EXPECT_NE(check.out.find(c.checkCause), std::string::npos) << check.out;
  }
}

}  // namespace
}  // namespace skorvel::testing
