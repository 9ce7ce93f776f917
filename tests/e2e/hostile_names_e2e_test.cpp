// Names from the control file and CONFIG.RA that try to be more than names: they never
// run a program, never write outside the configured directories, and a character that
// DOS forbids in file names ends the run with "Bad file name".
#include <gtest/gtest.h>

#include "support/needed_tool.h"
#include "support/site_fixture.h"
#include "support/tmux_screen.h"

namespace skorvel::testing {
namespace {

// A site on drive C in the host directory c/ of a temporary directory, so that the
// test can see files appear beside the drive too; PATH holds only trap programs that
// record that they ran.
class HostileSite : public TempDrive {
 public:
  explicit HostileSite(const ConfigRaFields& fields = {}) {
    Write("c/RA/CONFIG.RA", MakeConfigRa(fields));
    MakeDir("c/RA/TXT");
    MakeDir("c/SKORVEL");
    MakeNodeLockFile(*this, "c/SKORVEL");
    MakeDir("c/WORK");
    for (const char* trap :
         {"sh",  "bash",   "dash", "cmd",  "command.com", "COMMAND.COM", "echo", "del",  "copy",
          "dir", "attrib", "set",  "cd",   "rm",          "touch",       "cp",   "mv",   "cat",
          "ls",  "find",   "env",  "true", "ECHO",        "DEL",         "EVIL", "evil", "skorvel-command",
          "x"}) {
      WriteScript(std::string("trap/") + trap, "#!/bin/sh\necho \"$0 $*\" >>" + Path("ran") + "\n");
    }
    env = {{"SKORVEL_DRIVES", "C=" + Path("c")}, {"RA", "C:\\RA"}, {"SKORVEL", "C:\\SKORVEL"}, {"PATH", Path("trap")}};
  }

  void Control(const std::string& input, const std::string& output) const {
    Write("c/SKORVEL/skorvel.CTL", "CYCLE Y\r\nINPUT NAME " + input + "\r\nOUTPUT NAME " + output + "\r\n");
  }

  ProgramResult Run(const std::vector<std::string>& args = {}) const {
    return RunProgram(SkorvelBinary(), {args, env, Path("c/WORK"), ""});
  }

  std::vector<std::pair<std::string, std::string>> env;
};

// Names that DOS could not hold, or that a command line would split at a blank: each ends
// the run with "Bad file name" before anything changes.
TEST(HostileNamesEndToEnd, ForbiddenCharactersEndTheRunWithBadFileName) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"LOGO>C:\\EVIL", "WELCOME"}, {"LOGO", "WELCOME>C:\\EVIL"},
      {"LOGO", "WEL|EVIL"},         {"LOGO|EVIL", "WELCOME"},
      {"LO\"GO", "WELCOME"},        {"LOGO", "WEL<IN"},
      {"LOGO+EVIL", "WELCOME"},     {"LOGO", "A,B"},
      {"LOGO;EVIL", "WELCOME"},     {"LOGO", "A=B"},
      {"LOGO[1]", "WELCOME"},       {"LO\x01GO", "WELCOME"},
      {"LOGO", "WEL\x1b[2JCOME"},   {"LO\tGO", "WELCOME"},
      {"LOGO", "WELCOME\x7f>X"},    {"..\\..\\EVIL", "WELCOME"},
      {"LOGO", "..\\..\\EVIL"},     {"LOGO", "C:\\EVIL"},
      {"LOGO", "\\EVIL"},           {"SUB/EVIL", "WELCOME"},
      {"LOGO", "D:EVIL"},           {"L O G O", "W E L"},
      {"MY LOGO", "WELCOME"},       {"LOGO", "WEL COME"},
  };
  for (const auto& [input, output] : names) {
    HostileSite site;
    site.Write("c/RA/TXT/LOGO1.ans", "variant");
    site.Control(input, output);
    const auto before = site.Files();
    const ProgramResult result = site.Run();
    const std::string label = "INPUT NAME " + input + " / OUTPUT NAME " + output;
    EXPECT_TRUE(EndsWithFailure(result.out, "Bad file name")) << label << "\n" << result.out;
    EXPECT_EQ(ChangedFiles(before, site.Files()), std::vector<std::string>{}) << label;
  }
}

// Names that DOS could hold, however odd: they name files, and only files, in the text directory.
TEST(HostileNamesEndToEnd, OddNamesOnlyNameFilesInTheTextDirectory) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"LOGO&ECHO", "WEL&DEL"},
      {"A'B", "C'D"},
      {"A`EVIL`", "$(EVIL)"},
      {"%COMSPEC%", "%PATH%"},
      {"LOGO", ".."},
      {"LOGO", "..."},
      {"\xe9\xff", "\x80"},
      {"LOGO&&EVIL", "X&EVIL"},
      {std::string(100, 'L'), "WELCOME"},
      {"LOGO", std::string(100, 'W')},
  };
  // Through the built-in interpreter, and through skorvel-command named by COMSPEC (on a drive D of the build).
  for (const bool external : {false, true})
    for (const auto& [input, output] : names) {
      HostileSite site;
      if (external) {
        site.env[0].second += ";D=" + BuildDir();
        site.env.emplace_back("COMSPEC", CommandOnDriveD());
      }
      site.Write("c/RA/TXT/" + input + "1.ans", "variant one");
      site.Control(input, output);
      const auto before = site.Files();
      const ProgramResult result = site.Run();
      const std::string label =
          std::string(external ? "COMSPEC: " : "") + "INPUT NAME " + input + " / OUTPUT NAME " + output;
      EXPECT_FALSE(site.Exists("ran")) << label
                                       << ": a host program ran: " << (site.Exists("ran") ? site.Read("ran") : "");
      for (const std::string& changed : ChangedFiles(before, site.Files())) {
        EXPECT_TRUE(changed.starts_with("c/RA/TXT/") || changed.starts_with("c/SKORVEL/")) << label << ": " << changed;
      }
      // Every name installs like a plain one, when the command lines built from it are not too long.
      const bool fits = 4 + 10 + input.size() + 11 <= 124 && 5 + 10 + input.size() + 6 + 10 + output.size() + 8 <= 124;
      if (fits) {
        EXPECT_NE(result.out.find(" Using file  : " + input + "1.ANS"), std::string::npos) << label << "\n"
                                                                                           << result.out;
        EXPECT_EQ(site.Files()["c/RA/TXT/" + output + ".ANS"], "variant one") << label << "\n" << result.out;
      } else if (!fits) {
        EXPECT_NE(result.out.find("\r\nIllegal function call in module SKORVEL at "), std::string::npos) << label;
      }
    }
}

// NUL bytes in the control file are dropped as in every text file: the name is read without them.
TEST(HostileNamesEndToEnd, NulBytesInANameAreDropped) {
  HostileSite site;
  site.Write("c/RA/TXT/LOGO1.ans", "variant one");
  site.Control(std::string("LO\0GO", 5), std::string("WEL\0COME", 8));
  const ProgramResult result = site.Run();
  EXPECT_EQ(site.Read("c/RA/TXT/WELCOME.ANS"), "variant one") << result.out;
  EXPECT_FALSE(site.Exists("ran"));
}

// The text directory from CONFIG.RA goes into every command line: a forbidden character
// in it ends the run before anything changes, and an over-long one is refused as a
// command line too long, before anything runs.
TEST(HostileNamesEndToEnd, TextDirectoryThatIsMoreThanADirectory) {
  struct Case {
    std::string textDirectory;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"C:\\RA\\TXT\\>C:\\EVIL ", "Bad file name"},
      {"C:\\RA\\TXT\\|EVIL\\", "Bad file name"},
      {"C:\\RA\\TXT\\\"\\", "Bad file name"},
      {"C:\\RA\\TXT\\\x1b\\", "Bad file name"},
      {"C:\\RA\\" + std::string(200, 'T') + "\\", "Illegal function call"},
  };
  for (const Case& c : cases) {
    HostileSite site({.textDirectory = c.textDirectory});
    site.Write("c/RA/TXT/LOGO1.ans", "variant");
    site.Control("LOGO", "WELCOME");
    const auto before = site.Files();
    const ProgramResult result = site.Run();
    EXPECT_NE(result.out.rfind("\r\n" + c.message + " in module SKORVEL at "), std::string::npos)
        << c.textDirectory << "\n"
        << result.out;
    EXPECT_EQ(ChangedFiles(before, site.Files()), std::vector<std::string>{}) << c.textDirectory;
    EXPECT_FALSE(site.Exists("ran"));
  }
}

// The site details are only shown: whatever they hold, the run goes on and installs.
TEST(HostileNamesEndToEnd, SiteDetailsAreOnlyShown) {
  HostileSite site({.systemName = std::string("BBS>C:\\EVIL|DEL &\"\x1b[2J\0", 20),
                    .sysopName = "$(EVIL) `EVIL` %PATH%",
                    .location = std::string(255, '\x07')});
  site.Write("c/RA/TXT/LOGO1.ans", "variant one");
  site.Control("LOGO", "WELCOME");
  const ProgramResult result = site.Run();
  EXPECT_EQ(site.Read("c/RA/TXT/WELCOME.ANS"), "variant one") << result.out;
  EXPECT_FALSE(site.Exists("ran"));
}

// In a real terminal the site details cannot steer it: their control characters are
// shown as blanks by a run, also when the screen scrolls and their row is drawn again, and
// as ^[ and the like in the report of --check, each field on its one row.
TEST(HostileNamesEndToEnd, SiteDetailsCannotSteerTheTerminal) {
  if (NeededTool("tmux", "tmux").empty()) return;
  HostileSite site({.systemName = "\x1b[2J\x1b[1;1HTAKEN", .sysopName = "\x1b]0;title\x07", .location = "A\rB\nC"});
  site.Write("c/RA/TXT/LOGO1.ans", "variant one");
  struct Shown {
    const char* label;
    std::vector<std::string> args;
    bool scrolled;
    std::string firstRow;  // row 1 or 2, where the screen was not cleared
    std::size_t labelWidth;  // of each label before its colon, blanks and all
    std::string site, sysop, location;  // as each field's row shows it
  };
  const Shown shown[] = {
      {"a run", {}, false, " SKORVEL - screen rotation for multi-node BBS systems", 13, " [2J [1;1HTAKEN", " ]0;title",
       "A B C"},
      {"a run that scrolls", {}, true, "", 13, " [2J [1;1HTAKEN", " ]0;title", "A B C"},
      {"--check", {"--check"}, false, "SKORVEL check of the single node: nothing is changed", 14,
       "^[[2J^[[1;1HTAKEN", "^[]0;title^G", "A^MB^JC"},
  };
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.label);
    // Three entries fill more than the 24 rows that scroll.
    site.Write("c/SKORVEL/skorvel.CTL", s.scrolled ? "INPUT NAME LOGO\r\nOUTPUT NAME ONE\r\nINPUT NAME LOGO\r\n"
                                                     "OUTPUT NAME TWO\r\nINPUT NAME LOGO\r\nOUTPUT NAME THREE\r\n"
                                                   : "INPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n");
    auto env = site.env;
    env.back() = {"PATH", "/usr/bin:/bin"};  // the terminal's own shell must find its programs
    TmuxScreen screen(SkorvelBinary(), s.args, env, site.Path("c/WORK"));
    ASSERT_TRUE(screen.WaitForExit());
    const std::vector<std::string> rows = screen.Rows();
    if (!s.firstRow.empty()) {
      EXPECT_TRUE(rows.at(0) == s.firstRow || rows.at(1) == s.firstRow) << "the screen was cleared: " << rows.at(1);
    }
    auto row = [&](const std::string& label) {
      for (const std::string& r : rows)
        if (r.starts_with(label)) return r;
      return std::string("(no row)");
    };
    const auto label = [&](const std::string& name) { return (" " + name).append(s.labelWidth - 1 - name.size(), ' ') + ": "; };
    EXPECT_EQ(row(label("Running on")), label("Running on") + s.site);
    EXPECT_EQ(row(label("Sysop")), label("Sysop") + s.sysop);
    EXPECT_EQ(row(label("Location")), label("Location") + s.location);
    EXPECT_EQ(row("TAKEN"), "(no row)");
  }
}

// A node character from the batch file that DOS forbids in names: the run may end as it
// will, but runs no program and writes only where the node's files live.
TEST(HostileNamesEndToEnd, NodeCharactersRunNothing) {
  for (const char* node : {"#>", "#|", "#&", "#\"", "#<", "#\\", "#.", "#*", "#?"}) {
    HostileSite site;
    site.Write("c/RA/TXT/LOGO1.ans", "variant one");
    site.Control("LOGO", "WELCOME");
    const auto before = site.Files();
    site.Run({node});
    EXPECT_FALSE(site.Exists("ran")) << node;
    for (const std::string& changed : ChangedFiles(before, site.Files()))
      EXPECT_TRUE(changed.starts_with("c/RA/TXT/") || changed.starts_with("c/SKORVEL/") ||
                  changed.starts_with("c/WORK/"))
          << node << ": " << changed;
  }
}

}  // namespace
}  // namespace skorvel::testing
