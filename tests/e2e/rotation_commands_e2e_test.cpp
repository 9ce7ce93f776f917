// The exact command lines of a rotation run, recorded by a COMSPEC script that hands each one to skorvel-command.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/program.h"
#include "support/rotation_site.h"
#include "support/site_fixture.h"

namespace skorvel::testing {
namespace {

// C:\BIN\record.sh appends "/C LINE" to COMMANDS.LOG at the root, then runs the line.
void InstallRecordingInterpreter(SiteFixture& site) {
  // "$*" joins the arguments into a single logged line and >> keeps the commands in the order they
  // were run; "$@" then passes the same arguments on unsplit, and exec makes the exit status that
  // of skorvel-command.
  site.WriteScript("BIN/record.sh", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> " + ShellQuote(site.Path("COMMANDS.LOG")) +
                                        "\nexec " + ShellQuote(CommandBinary()) + " \"$@\"\n");
  site.SetEnv("COMSPEC", "C:\\BIN\\record.sh");
}

TEST(RotationCommands, CommandLinesExactlyAsBuilt) {
  SiteFixture site;
  InstallRecordingInterpreter(site);
  site.Write("SKORVEL/skorvel2.CTL", ControlFile("Y", "Y", "Y", {{"LOGO", "WELCOME"}, {"BYE", "GOODBYE"}}));
  for (const char* extension : {".ans", ".asc", ".avt"}) WriteVariants(site, "LOGO", {1, 2, 3}, extension);
  // BYE gets an .ans file alone, so its ASCII screen has to come from DEF2.ASC, where the 2 is the
  // entry's place in the control file and not the node, and its Avatar copy finds no source.
  WriteVariants(site, "BYE", {1});
  site.Write("RA/TXT/DEF2.ASC", "default 2");
  // One line per entry: LOGO goes from 2 to 3, BYE with its single variant from 0 to 1.
  site.Write("SKORVEL/skorvel2.NUM", " 2 \r\n 0 \r\n");

  const ProgramResult result = site.Run({"#2"});
  EXPECT_EQ(result.out, RunHeader() + EntryReport("LOGO", "WELCOME2", "LOGO3") +
                            EntryReport("BYE", "GOODBYE2", "BYE1", {{"BYE1.AVT", "GOODBYE2.AVT"}}) + "\r\n");
  // The absent BYE1.asc gives way to the default before a copy is issued, so no command names it;
  // the copy of the absent BYE1.avt is issued all the same and ends up in the report.
  EXPECT_EQ(site.Read("COMMANDS.LOG"),
            "/C set>x2.LAX\n"
            "/C attrib C:\\SKORVEL\\skorvel?.ctl>x2.LAX\n"
            "/C DIR C:\\RA\\TXT\\LOGO*.ans>x2.LAX\n"
            "/C copy C:\\RA\\TXT\\LOGO3.ans C:\\RA\\TXT\\WELCOME2.ans>nul\n"
            "/C copy C:\\RA\\TXT\\LOGO3.asc C:\\RA\\TXT\\WELCOME2.asc>nul\n"
            "/C copy C:\\RA\\TXT\\LOGO3.avt C:\\RA\\TXT\\WELCOME2.avt>nul\n"
            "/C DIR C:\\RA\\TXT\\BYE*.ans>x2.LAX\n"
            "/C copy C:\\RA\\TXT\\BYE1.ans C:\\RA\\TXT\\GOODBYE2.ans>nul\n"
            "/C copy C:\\RA\\TXT\\DEF2.ASC C:\\RA\\TXT\\GOODBYE2.asc>nul\n"
            "/C copy C:\\RA\\TXT\\BYE1.avt C:\\RA\\TXT\\GOODBYE2.avt>nul\n");
  EXPECT_EQ(site.Read("RA/TXT/WELCOME2.ANS"), VariantBytes("LOGO3.ans"));
  EXPECT_EQ(site.Read("RA/TXT/WELCOME2.ASC"), VariantBytes("LOGO3.asc"));
  EXPECT_EQ(site.Read("RA/TXT/WELCOME2.AVT"), VariantBytes("LOGO3.avt"));
  EXPECT_EQ(site.Read("RA/TXT/GOODBYE2.ASC"), "default 2");
  EXPECT_EQ(site.Read("SKORVEL/skorvel2.NUM"), " 3 \r\n 1 \r\n");
  EXPECT_FALSE(site.Exists("SKORVEL/X2.LAX"));
}

// The way to undo a run that the README gives: every format the run changed copied back with
// skorvel-command (the ASCII screen from the default screen where the variant has none), each
// copy's status asked for, and the state file written. The check then names the variant on every
// screen, and the next run goes on after it.
TEST(RotationCommands, UndoingARunPutsBackEveryFormat) {
  SiteFixture site;
  site.Write("SKORVEL/skorvel2.CTL", ControlFile("Y", "Y", "Y", {{"LOGO", "WELCOME"}}));
  WriteVariants(site, "LOGO", {1, 2, 3}, ".ans");
  WriteVariants(site, "LOGO", {2, 3}, ".asc");
  WriteVariants(site, "LOGO", {1, 2, 3}, ".avt");
  site.Write("RA/TXT/DEF1.ASC", "the default ASCII screen");
  site.Run({"#2"});
  site.Run({"#2"});
  ASSERT_EQ(site.Read("RA/TXT/WELCOME2.ASC"), VariantBytes("LOGO2.asc"));

  std::vector<std::pair<std::string, std::string>> env = site.env;
  env.push_back({"SKORVEL_EXIT_STATUS", "1"});
  for (const char* line : {"copy LOGO1.ANS WELCOME2.ANS", "copy DEF1.ASC WELCOME2.ASC", "copy LOGO1.AVT WELCOME2.AVT"}) {
    const ProgramResult copied = RunProgram(CommandBinary(), {{"/C", line}, env, site.Path("RA/TXT"), ""});
    EXPECT_EQ(copied.status, 0) << line << "\n" << copied.out;
  }
  // A copy whose source is not there says so in its status too, so a script stops before the state.
  EXPECT_EQ(RunProgram(CommandBinary(), {{"/C", "copy LOGO1.ASC WELCOME2.ASC"}, env, site.Path("RA/TXT"), ""}).status, 1);
  site.Write("SKORVEL/SKORVEL2.NUM", " 1 \r\n");

  const ProgramResult check = RunProgram(SkorvelBinary(), {{"--check", "#2"}, site.env, site.Path("SKORVEL"), ""});
  const std::vector<std::string> now = LinesStartingWith(check.out, {"   Now"});
  ASSERT_EQ(now.size(), 1u) << check.out;
  EXPECT_EQ(now[0].find("LOGO2"), std::string::npos) << now[0];
  EXPECT_NE(now[0].find("LOGO1"), std::string::npos) << now[0];
  EXPECT_EQ(site.Read("RA/TXT/WELCOME2.ANS"), VariantBytes("LOGO1.ans"));
  EXPECT_EQ(site.Read("RA/TXT/WELCOME2.ASC"), "the default ASCII screen");
  EXPECT_EQ(site.Read("RA/TXT/WELCOME2.AVT"), VariantBytes("LOGO1.avt"));

  const ProgramResult next = site.Run({"#2"});
  EXPECT_NE(next.out.find(" Using file  : LOGO2.ANS"), std::string::npos) << next.out;
  EXPECT_EQ(site.Read("RA/TXT/WELCOME2.AVT"), VariantBytes("LOGO2.avt"));
}

}  // namespace
}  // namespace skorvel::testing
