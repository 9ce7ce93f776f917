// The real skorvel on a temporary drive: version screen, usage screen, an empty run.
#include <gtest/gtest.h>

#include "support/program.h"
#include "support/site_fixture.h"
#include "support/temp_drive.h"
#include "support/tmux_screen.h"

namespace skorvel::testing {
namespace {

const std::string kBanner(kBannerOutput);

TEST(CommandLineEndToEnd, VersionScreenPiped) {
  TempDrive drive;
  for (const char* arg : {"/V", "/v"}) {
    const ProgramResult result =
        RunProgram(SkorvelBinary(), {{arg}, {{"SKORVEL_DRIVES", drive.DrivesValue()}}, drive.Root(), ""});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kBanner + "Version 1.7\r\nInstalls one design of each display screen per run, per node.\r\n")
        << arg;
  }
}

TEST(CommandLineEndToEnd, VersionScreenInTerminal) {
  TempDrive drive;
  TmuxScreen screen(SkorvelBinary(), {"/V"}, {{"SKORVEL_DRIVES", drive.DrivesValue()}}, drive.Root());
  ASSERT_TRUE(screen.WaitForExit());
  EXPECT_EQ(screen.Row(2), " SKORVEL - screen rotation for multi-node BBS systems");
  EXPECT_EQ(screen.Row(6), "  Version 1.7");
  EXPECT_EQ(screen.Row(8), "  Installs one design of each display screen per run, per node.");
  EXPECT_EQ(screen.Cursor(), std::make_pair(18, 1));
}

}  // namespace
}  // namespace skorvel::testing
