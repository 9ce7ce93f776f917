// The installation through the real skorvel, with the built-in interpreter and with one that
// COMSPEC names: a variant that is not there leaves its screens as they were, and a copy
// that fails ends the run with its cause instead of a report that all is well.
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>

#include "support/injection.h"
#include "support/rotation_site.h"
#include "support/site_fixture.h"
#include "support/temp_mount.h"

namespace skorvel::testing {
namespace {

enum class Interpreter {
  kBuiltIn,         // no COMSPEC
  kCommandProgram,  // COMSPEC names build/skorvel-command
  kSkipsCopies,     // COMSPEC names a script that runs everything but copy through skorvel-command
};

const char* NameOf(Interpreter interpreter) {
  switch (interpreter) {
    case Interpreter::kBuiltIn: return "built-in";
    case Interpreter::kCommandProgram: return "skorvel-command";
    case Interpreter::kSkipsCopies: return "a script that skips copies";
  }
  return "";
}

void UseInterpreter(SiteFixture& site, Interpreter interpreter) {
  site.MakeDir("BIN");
  if (interpreter == Interpreter::kCommandProgram) {
    ASSERT_EQ(symlink(CommandBinary().c_str(), site.Path("BIN/COMMAND.COM").c_str()), 0);
    site.SetEnv("COMSPEC", "C:\\BIN\\COMMAND.COM");
  } else if (interpreter == Interpreter::kSkipsCopies) {
    site.WriteScript("BIN/NOCOPY.SH",
                     "#!/bin/sh\ncase \"$2\" in copy*) exit 0;; esac\nexec " + ShellQuote(CommandBinary()) + " \"$@\"\n");
    site.SetEnv("COMSPEC", "C:\\BIN\\NOCOPY.SH");
  }
}

const Interpreter kCopyingInterpreters[] = {Interpreter::kBuiltIn, Interpreter::kCommandProgram};

// A run of the site in which the file `name` of RA/TXT goes after the census has listed it, just
// before its copy. Another interpreter runs the copy: a COMSPEC script removes the file first.
// The built-in one runs it inside the run: the open of the file fails as the open of a file
// removed since fails, at the call that a run of a site made alike by `makeAlike` shows.
ProgramResult RunWhileAFileGoes(SiteFixture& site, Interpreter interpreter, const std::string& name,
                                const std::function<void(SiteFixture&)>& makeAlike) {
  if (interpreter != Interpreter::kBuiltIn) {
    site.WriteScript("BIN/REMOVES.SH", "#!/bin/sh\ncase \"$2\" in copy*" + name + "*) rm -f " +
                                          ShellQuote(site.Path("RA/TXT/" + name)) + ";; esac\nexec " +
                                          ShellQuote(CommandBinary()) + " \"$@\"\n");
    site.SetEnv("COMSPEC", "C:\\BIN\\REMOVES.SH");
    return site.Run();
  }
  SiteFixture alike;
  makeAlike(alike);
  const int ordinal = OrdinalOn(RecordCalls(alike, {"openat"}), "openat", alike.CanonicalPath("RA/TXT/" + name));
  EXPECT_NE(ordinal, 0) << "no open of " << name;
  return site.RunUnder(StraceWrapper({"--inject=openat:error=ENOENT:when=" + std::to_string(ordinal)}));
}

// Entries LOGO/WELCOME and BYE/GOODBYE with all three formats; the state file makes
// the rotation pick LOGO3 and BYE1. Every output screen holds an old design first.
TEST(Installation, AVariantThatIsNotThereLeavesItsScreensAsTheyWere) {
  struct Case {
    const char* label;
    std::vector<std::string> files;        // in RA/TXT besides BYE1.*; each holds VariantBytes of its name
    std::map<std::string, std::string> welcome;  // extension to the bytes WELCOME has after the run
    bool gap;                              // the report names the missing ANSI variant
    const char* goes;                      // a file that goes between the census and its copy, or none
    std::vector<KeptScreen> kept = {};     // the lines after "Using file" for the screens kept
  };
  const std::string oldAns = "old WELCOME.ans", oldAsc = "old WELCOME.asc", oldAvt = "old WELCOME.avt";
  const std::vector<Case> cases = {
      {"a gap in the numbers: LOGO1, LOGO2 and LOGO4",
       {"LOGO1.ans", "LOGO1.asc", "LOGO1.avt", "LOGO2.ans", "LOGO2.asc", "LOGO2.avt", "LOGO4.ans", "LOGO4.asc",
        "LOGO4.avt", "DEF1.ASC"},
       {{".ans", oldAns}, {".asc", oldAsc}, {".avt", oldAvt}},
       true,
       nullptr},
      {"LOGO3 goes after the census: another node or the sysop removed it",
       {"LOGO1.ans", "LOGO2.ans", "LOGO3.ans", "LOGO3.asc", "LOGO3.avt", "DEF1.ASC"},
       {{".ans", oldAns}, {".asc", oldAsc}, {".avt", oldAvt}},
       true,
       "LOGO3.ans"},
      {"no Avatar variant, no ASCII variant: the default ASCII screen",
       {"LOGO1.ans", "LOGO2.ans", "LOGO3.ans", "DEF1.ASC"},
       {{".ans", VariantBytes("LOGO3.ans")}, {".asc", VariantBytes("DEF1.ASC")}, {".avt", oldAvt}},
       false,
       nullptr,
       {{"LOGO3.AVT", "WELCOME.AVT"}}},
      {"no ASCII variant and no default ASCII screen",
       {"LOGO1.ans", "LOGO2.ans", "LOGO3.ans", "LOGO3.avt"},
       {{".ans", VariantBytes("LOGO3.ans")}, {".asc", oldAsc}, {".avt", VariantBytes("LOGO3.avt")}},
       false,
       nullptr,
       {{"DEF1.ASC", "WELCOME.ASC"}}},
  };
  const auto makeSite = [](SiteFixture& site, Interpreter interpreter, const Case& c) {
    UseInterpreter(site, interpreter);
    site.Write("SKORVEL/skorvel.CTL", ControlFile("Y", "Y", "Y", {{"LOGO", "WELCOME"}, {"BYE", "GOODBYE"}}));
    for (const std::string& file : c.files) site.Write("RA/TXT/" + file, VariantBytes(file));
    for (const char* extension : {".ans", ".asc", ".avt"}) {
      WriteVariants(site, "BYE", {1}, extension);
      site.Write("RA/TXT/WELCOME" + std::string(extension), "old WELCOME" + std::string(extension));
    }
    site.Write("SKORVEL/skorvel.NUM", " 2 \r\n 0 \r\n");
  };
  for (const Interpreter interpreter : kCopyingInterpreters) {
    for (const Case& c : cases) {
      const std::string label = std::string(c.label) + " (" + NameOf(interpreter) + ")";
      // Without strace the row is skipped, or failed in CI, as NeededTool says; the others run.
      if (c.goes && interpreter == Interpreter::kBuiltIn && !NeedStrace()) continue;
      SiteFixture site;
      makeSite(site, interpreter, c);
      const ProgramResult result = c.goes ? RunWhileAFileGoes(site, interpreter, c.goes, [&](SiteFixture& same) {
        makeSite(same, interpreter, c);
      })
                                          : site.Run();
      const std::string first = c.gap ? GapReport("LOGO", "WELCOME", "LOGO3") : EntryReport("LOGO", "WELCOME", "LOGO3", c.kept);
      EXPECT_EQ(result.out, RunHeader() + first + EntryReport("BYE", "GOODBYE", "BYE1") + "\r\n") << label;
      for (const auto& [extension, bytes] : c.welcome)
        EXPECT_EQ(site.Read("RA/TXT/WELCOME" + extension), bytes) << label << " " << extension;
      // The GOODBYE screens are new: upper case on the host.
      for (const auto& [extension, host] : {std::pair{".ans", ".ANS"}, {".asc", ".ASC"}, {".avt", ".AVT"}})
        EXPECT_EQ(site.Read("RA/TXT/GOODBYE" + std::string(host)), VariantBytes("BYE1" + std::string(extension)))
            << label;
      // The choice is recorded, so that the next run moves on past the gap.
      EXPECT_EQ(site.Read("SKORVEL/skorvel.NUM"), " 3 \r\n 1 \r\n") << label;
      site.Run();
      EXPECT_EQ(site.Read("RA/TXT/WELCOME.ans"), VariantBytes("LOGO1.ans")) << label;
      EXPECT_EQ(site.Read("SKORVEL/skorvel.NUM"), " 1 \r\n 1 \r\n") << label;
    }
  }
}

// A text directory on a file system of its own, too small for LOGO2.ans (root only).
constexpr std::size_t kLargeVariant = 128 * 1024;

class SmallDisk {
 public:
  explicit SmallDisk(const SiteFixture& site) : mount_(site.Path("RA/TXT"), "tmpfs", "size=512k") {
    if (!mount_.Mounted()) return;
    site.Write("RA/TXT/LOGO1.ans", VariantBytes("LOGO1.ans"));
    site.Write("RA/TXT/LOGO2.ans", std::string(kLargeVariant, 'L'));
    site.Write("RA/TXT/WELCOME.ans", "old WELCOME.ans");
    struct statvfs room;
    if (statvfs(site.Path("RA/TXT").c_str(), &room) != 0) return;
    const std::size_t free = room.f_bavail * room.f_frsize;
    site.Write("RA/TXT/FILLER", std::string(free - kLargeVariant / 2, 'F'));
    ready_ = true;
  }
  bool Ready() const { return ready_; }
  int Error() const { return mount_.Error(); }

 private:
  TempMount mount_;
  bool ready_ = false;
};

struct CopyFault {
  std::string label;
  Interpreter interpreter;
  std::function<void(SiteFixture&)> makeFault;  // may skip the test where the fault cannot be made
  std::string failedTarget;                    // below RA/TXT: the screen the failed copy must leave as it was
  std::string message;
};

// One entry LOGO/WELCOME in rotation, with ASCII screens: LOGO2 is picked.
void MakeCopySite(SiteFixture& site) {
  site.Write("SKORVEL/skorvel.CTL", ControlFile("Y", "Y", "", {{"LOGO", "WELCOME"}}));
  for (const char* extension : {".ans", ".asc"}) {
    WriteVariants(site, "LOGO", {1, 2}, extension);
    site.Write("RA/TXT/WELCOME" + std::string(extension), "old WELCOME" + std::string(extension));
  }
  site.Write("SKORVEL/skorvel.NUM", " 1 \r\n");
}

void ReadOnlyScreen(SiteFixture& site) { site.Chmod("RA/TXT/WELCOME.ans", 0444); }
void ReadOnlyAsciiScreen(SiteFixture& site) { site.Chmod("RA/TXT/WELCOME.asc", 0444); }
// Reading a process's own memory at offset 0 fails with EIO: a variant that cannot be read.
void UnreadableVariant(SiteFixture& site) {
  std::remove(site.Path("RA/TXT/LOGO2.ans").c_str());
  ASSERT_EQ(symlink("/proc/self/mem", site.Path("RA/TXT/LOGO2.ans").c_str()), 0);
}

// The old screen is an earlier copy of LOGO1, which LOGO2 matches in size and date: only
// the bytes tell that the copy of LOGO2 never happened.
void OldScreenLikeTheVariant(SiteFixture& site) {
  ASSERT_EQ(site.Read("RA/TXT/LOGO1.ans").size(), site.Read("RA/TXT/LOGO2.ans").size());
  site.Write("RA/TXT/WELCOME.ans", site.Read("RA/TXT/LOGO1.ans"));
  const auto date = std::filesystem::last_write_time(site.Path("RA/TXT/LOGO2.ans"));
  for (const char* name : {"RA/TXT/LOGO1.ans", "RA/TXT/WELCOME.ans"})
    std::filesystem::last_write_time(site.Path(name), date);
}

std::vector<CopyFault> CopyFaults() {
  std::vector<CopyFault> faults;
  for (const Interpreter interpreter : kCopyingInterpreters) {
    const bool builtIn = interpreter == Interpreter::kBuiltIn;
    faults.push_back({"read-only screen", interpreter, ReadOnlyScreen, "WELCOME.ans", "Path/File access error"});
    faults.push_back({"read-only ASCII screen after the ANSI copy", interpreter, ReadOnlyAsciiScreen, "WELCOME.asc",
                      "Path/File access error"});
    faults.push_back({"full disk", interpreter, nullptr, "WELCOME.ans", "Disk full"});
    // What failed is known to the built-in interpreter; another one leaves only the old screen to look at.
    faults.push_back({"variant that cannot be read", interpreter, UnreadableVariant, "WELCOME.ans",
                      builtIn ? "Device I/O error" : "General failure"});
  }
  faults.push_back({"nothing to see but the old screen", Interpreter::kSkipsCopies, [](SiteFixture&) {}, "WELCOME.ans",
                    "General failure"});
  faults.push_back({"an old screen of the variant's size and date", Interpreter::kSkipsCopies, OldScreenLikeTheVariant,
                    "WELCOME.ans", "General failure"});
  return faults;
}

TEST(Installation, ACopyThatFailsEndsTheRunWithItsCause) {
  for (const CopyFault& fault : CopyFaults()) {
    const std::string label = fault.label + " (" + NameOf(fault.interpreter) + ")";
    SiteFixture site;
    UseInterpreter(site, fault.interpreter);
    std::optional<SmallDisk> disk;
    if (fault.makeFault) {
      MakeCopySite(site);
      fault.makeFault(site);
    } else {
      disk.emplace(site);
      if (!disk->Ready()) {
        std::cout << "skipped " << label << ": no file system could be mounted (errno " << disk->Error() << ")\n";
        continue;
      }
      site.Write("SKORVEL/skorvel.CTL", ControlFile("Y", "", "", {{"LOGO", "WELCOME"}}));
      site.Write("SKORVEL/skorvel.NUM", " 1 \r\n");
    }
    const std::string extension = fault.failedTarget.substr(fault.failedTarget.size() - 4);
    const std::string screenBefore = site.Read("RA/TXT/" + fault.failedTarget);

    const ProgramResult result = site.Run();
    EXPECT_EQ(result.status, 0) << label;
    EXPECT_TRUE(EndsWithFailure(result.out, fault.message)) << label << "\n" << result.out;
    const std::string source = extension == ".asc" ? "C:\\RA\\TXT\\LOGO2.asc" : "C:\\RA\\TXT\\LOGO2.ans";
    EXPECT_TRUE(result.out.ends_with(" at COPY " + source + " C:\\RA\\TXT\\WELCOME" + extension + "\r\n"))
        << label << "\n" << result.out;
    EXPECT_EQ(result.out.find("Using file"), std::string::npos) << label;
    EXPECT_EQ(site.Read("RA/TXT/" + fault.failedTarget), screenBefore) << label;
    EXPECT_EQ(site.Read("SKORVEL/skorvel.NUM"), " 1 \r\n") << label << ": the next run tries again";
  }
}

}  // namespace
}  // namespace skorvel::testing
