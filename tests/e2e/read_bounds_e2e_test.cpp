// A run reads each file only as far as its job needs and waits for another interpreter only
// so long: a huge file neither holds it nor fills the memory, a program that never ends is ended.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <unistd.h>

#include "support/site_fixture.h"

namespace skorvel::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kControlFile = "CYCLE Y\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n";

class BoundsSite : public SiteFixture {
 public:
  BoundsSite() {
    Write("RA/TXT/LOGO1.ans", "design one\r\n");
    Write("RA/TXT/LOGO2.ans", "design two\r\n");
    Write("SKORVEL/skorvel1.CTL", kControlFile);
  }
};


// The run's largest resident memory in KiB, as GNU time measures it.
long MaxResidentKib(const SiteFixture& site, const std::vector<std::string>& args, ProgramResult& result) {
  const std::string measured = site.Path("rss.txt");
  result = site.RunUnder({"/usr/bin/time", "-f", "%M", "-o", measured}, args);
  const std::string text = site.Read("rss.txt");
  ::unlink(measured.c_str());
  return std::stol(text);
}

// A CONFIG.RA of 300 MB (sparse: its fields, then a hole) is read at its fields' offsets only.
TEST(ReadBoundsEndToEnd, AHugeConfigRaIsReadAtItsFieldsOnly) {
  if (access("/usr/bin/time", X_OK) != 0) GTEST_SKIP() << "needs GNU time";
  BoundsSite site;
  ASSERT_EQ(::truncate(site.Path("RA/CONFIG.RA").c_str(), 300L << 20), 0);
  ProgramResult small;
  const long baseline = [&] {
    BoundsSite plain;
    return MaxResidentKib(plain, {"#1"}, small);
  }();
  ProgramResult result;
  const Clock::time_point start = Clock::now();
  const long resident = MaxResidentKib(site, {"#1"}, result);
  const double seconds = SecondsSince(start);
  EXPECT_NE(result.out.find(SiteReport({})), std::string::npos) << result.out;
  EXPECT_EQ(LinesStartingWith(result.out, {" Using file"}), std::vector<std::string>{" Using file  : LOGO1.ANS"});
  EXPECT_LT(resident, baseline + 16 * 1024) << "KiB; a run on a small CONFIG.RA takes " << baseline;
  EXPECT_LT(seconds, 5);
  std::cout << "300 MB CONFIG.RA: " << resident << " KiB resident (" << baseline << " on a 4 KiB one), " << seconds
            << " s\n";
}

// Files of the program's own beyond any site's size end the run before anything changes.
struct OversizeCase {
  const char* label;
  const char* file;        // below the drive's root
  std::string bytes;
  const char* place;       // where the failure report says the run ended
};

TEST(ReadBoundsEndToEnd, AFileBeyondItsLimitEndsTheRunAndChangesNothing) {
  const OversizeCase cases[] = {
      {"control file", "SKORVEL/skorvel1.CTL", std::string(kControlFile) + ";" + std::string(1u << 20, 'x') + "\r\n",
       "LINE INPUT C:\\SKORVEL\\skorvel1.CTL"},
      {"state file", "SKORVEL/SKORVEL1.NUM", " 1 \r\n" + std::string(1u << 20, ' '),
       "LINE INPUT C:\\SKORVEL\\skorvel1.NUM"},
  };
  for (const OversizeCase& c : cases) {
    BoundsSite site;
    site.Write(c.file, c.bytes);
    const auto before = site.Files();
    const ProgramResult result = site.Run({"#1"});
    EXPECT_TRUE(result.out.ends_with("\r\nOut of memory in module SKORVEL at " + std::string(c.place) + "\r\n"))
        << c.label << "\n" << result.out;
    EXPECT_EQ(ChangedFiles(before, site.Files()), std::vector<std::string>{}) << c.label;
  }
}

// The interpreter that COMSPEC names never ends: after 30 seconds it is ended, and so is the run.
TEST(ReadBoundsEndToEnd, AnInterpreterThatNeverEndsIsEndedAfterThirtySeconds) {
  BoundsSite site;
  site.WriteScript("BIN/HANG", "#!/bin/sh\nexec sleep 600\n");
  site.SetEnv("COMSPEC", "C:\\bin\\hang");
  const auto before = site.Files();
  const Clock::time_point start = Clock::now();
  const ProgramResult result = site.Run({"#1"});
  const double seconds = SecondsSince(start);
  EXPECT_GE(seconds, 30);
  EXPECT_LT(seconds, 40);
  EXPECT_EQ(result.out, std::string(kBannerOutput) + "\r\nGeneral failure in module SKORVEL at SHELL set>x1.LAX\r\n");
  EXPECT_EQ(ChangedFiles(before, site.Files()), std::vector<std::string>{});
}

}  // namespace
}  // namespace skorvel::testing
