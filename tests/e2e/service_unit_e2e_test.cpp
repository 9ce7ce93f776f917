// The systemd unit as cmake --install places it, with the example drop-in of the setup step beside
// it (the BBS's user, group, drive and log directory): systemd-analyze verify finds no fault in it,
// and systemd's own offline review of its confinement rates its exposure at 2.0 at most, with the
// service under a user that is not root. Before the setup step the unit names no account, so that
// systemd refuses to start it rather than start it as root.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>

#include <cstdlib>

#include <filesystem>
#include <sstream>
#include <string_view>
#include <string>
#include <vector>

#include "support/needed_tool.h"
#include "support/program.h"
#include "support/temp_drive.h"

namespace skorvel::testing {
namespace {

constexpr double kHighestExposure = 2.0;

// The value of the last `key=` line of the texts, read in the order systemd applies them (the
// unit, then its drop-ins in name order), as systemd takes a setting that may be given once.
std::string LastValue(const std::vector<std::string>& texts, const std::string& key) {
  std::string value;
  for (const std::string& text : texts) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with(key + "=")) value = line.substr(key.size() + 1);
  }
  return value;
}

// What systemd-analyze security --offline=true rates the unit at, -1 where it gives no rating.
double Exposure(const std::string& out) {
  constexpr std::string_view kRating = "Overall exposure level for skorvel-serve.service: ";
  const std::size_t at = out.find(kRating);
  return at == std::string::npos ? -1 : std::strtod(out.c_str() + at + kRating.size(), nullptr);
}

class ServiceUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    analyze_ = NeededTool("/usr/bin/systemd-analyze", "systemd");
    if (analyze_.empty()) GTEST_SKIP();
    const ProgramResult install =
        RunProgram(FindOnPath("cmake"), {{"--install", BuildDir(), "--prefix", prefix_.Root()}, {}, BuildDir(), ""});
    ASSERT_EQ(install.status, 0) << install.out << install.err;
  }
  std::string Unit() const { return prefix_.Path("lib/systemd/system/skorvel-serve.service"); }
  // The example drop-in put where the setup step puts it, beside the unit.
  std::string AddExampleDropIn() const {
    const std::string dropIns = Unit() + ".d";
    std::filesystem::create_directories(dropIns);
    std::filesystem::copy_file(prefix_.Path("share/skorvel/skorvel-serve.conf"), dropIns + "/bbs.conf");
    return dropIns + "/bbs.conf";
  }
  // systemd-analyze with `args`; the manual page of Documentation= looked for in the prefix.
  ProgramResult Analyze(const std::vector<std::string>& args) const {
    return RunProgram(analyze_, {args, {{"MANPATH", prefix_.Path("share/man")}}, prefix_.Root(), ""});
  }

  std::string analyze_;
  TempDrive prefix_;
};

TEST_F(ServiceUnit, WithTheExampleDropInItRunsAsTheBbsUserConfined) {
  const std::string dropIn = AddExampleDropIn();
  const std::vector<std::string> texts = {ReadHostFile(Unit()).value_or(""), ReadHostFile(dropIn).value_or("")};
  EXPECT_EQ(LastValue(texts, "User"), "bbs");
  EXPECT_EQ(LastValue(texts, "Group"), "bbs");
  EXPECT_NE(ReadHostFile(dropIn).value_or("").find("\nReadWritePaths=/srv/bbs/drive_c -/var/log/bbs\n"), std::string::npos);

  const ProgramResult verify = Analyze({"verify", Unit()});
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
  EXPECT_EQ(verify.out + verify.err, "");

  const ProgramResult security = Analyze({"security", "--offline=true", Unit()});
  const double exposure = Exposure(security.out);
  EXPECT_GE(exposure, 0) << security.out << security.err;
  EXPECT_LE(exposure, kHighestExposure) << security.out;
  // The review read the drop-in: it names the user as the service's own, no root; and what the
  // unit must hold stands as it should.
  EXPECT_NE(security.out.find("Service runs under a static non-root user identity"), std::string::npos) << security.out;
  for (const char* setting : {"NoNewPrivileges=", "ProtectSystem=", "ProtectHome=", "PrivateTmp=", "PrivateNetwork=",
                              "CapabilityBoundingSet=~CAP_SYS_ADMIN", "SystemCallFilter=~@mount"})
    EXPECT_EQ(security.out.find("✗ " + std::string(setting) + " "), std::string::npos) << setting << "\n" << security.out;
}

// Installed alone, before the setup step: User= and Group= name accounts that no host has, so
// that systemd fails the start at that step (217/USER) instead of running the service as root.
TEST_F(ServiceUnit, BeforeTheSetupStepItNamesNoAccount) {
  const std::vector<std::string> texts = {ReadHostFile(Unit()).value_or("")};
  const std::string user = LastValue(texts, "User");
  const std::string group = LastValue(texts, "Group");
  ASSERT_NE(user, "");
  ASSERT_NE(group, "");
  EXPECT_EQ(getpwnam(user.c_str()), nullptr) << user;
  EXPECT_EQ(getgrnam(group.c_str()), nullptr) << group;
  const ProgramResult verify = Analyze({"verify", Unit()});
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
  const ProgramResult security = Analyze({"security", "--offline=true", Unit()});
  EXPECT_GE(Exposure(security.out), 0) << security.out << security.err;
  EXPECT_LE(Exposure(security.out), kHighestExposure) << security.out;
  EXPECT_EQ(security.out.find("Service runs as root user"), std::string::npos) << security.out;
}

}  // namespace
}  // namespace skorvel::testing
