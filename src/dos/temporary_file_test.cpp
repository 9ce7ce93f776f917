// Temporary files beside their targets: one name per target and run, dead runs' files removed,
// live runs' kept.
#include "dos/temporary_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dos/run_drives.h"
#include "support/mapped_drive.h"

namespace dos {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPlace = "OPEN FOR OUTPUT C:\\TXT\\WELCOME.ans";

class TemporaryFileTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return drive_.Path(name); }
  void Write(const std::string& name, const std::string& bytes) const { drive_.Write(name, bytes); }
  std::string Read(const std::string& name) const { return drive_.Read(name); }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
    return names;
  }
  // This run's temporary name for a target, and another's.
  static std::string Ours(const std::string& target) { return TemporaryNameFor(target, std::to_string(getpid())); }
  static std::string Of(pid_t run, const std::string& target) { return TemporaryNameFor(target, std::to_string(run)); }
  // The number of a process that has ended.
  static pid_t DeadRun() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
  }
  skorvel::testing::MappedDrive drive_;
  RunDrives& drives_ = drive_.Drives();
  const std::string dir_ = drive_.Root();
};

TEST_F(TemporaryFileTest, OneNamePerTargetAndRunWhateverItsSpelling) {
  EXPECT_EQ(TemporaryNameFor("welcome1.ans", "4711"), ".skorvel-WELCOME1.ANS+4711.tmp");
  EXPECT_EQ(TemporaryNameFor("welcome1.ANS", "4711"), TemporaryNameFor("WELCOME1.ans", "4711"));
  EXPECT_NE(TemporaryNameFor("WELCOME1.ans", "4711"), TemporaryNameFor("WELCOME2.ans", "4711"));
  EXPECT_NE(TemporaryNameFor("WELCOME1.ans", "4711"), TemporaryNameFor("WELCOME1.ans", "4712"));
  const std::string longTemporary = TemporaryNameFor(std::string(NAME_MAX - 4, 'W'), "4711");
  EXPECT_LE(longTemporary.size(), static_cast<std::size_t>(NAME_MAX));
  EXPECT_EQ(longTemporary, TemporaryNameFor(std::string(NAME_MAX - 4, 'w'), "4711"));
  EXPECT_NE(longTemporary, TemporaryNameFor(std::string(NAME_MAX - 5, 'W'), "4711"));
}

// Which temporary files are no live run's, for a run about to replace WELCOME.ANS: never told by
// a process number, which a live run in another PID namespace or on another machine does not
// share with this host.
TEST_F(TemporaryFileTest, ADeadRunsFileIsToldByItsTargetOrItsAgeNeverByItsNumber) {
  constexpr time_t kNow = 1'000'000;
  struct Case {
    std::string name;
    bool plain;
    time_t changed;
    bool dead;
  };
  const Case cases[] = {
      {Of(4711, "WELCOME.ANS"), true, kNow, true},        // this target's: its run took turns with this one
      {Of(4711, "welcome.ans"), true, kNow, true},        // in any spelling of the target
      {Of(getpid(), "WELCOME.ANS"), true, kNow, true},    // this target's under this run's number too
      {Of(4711, "WELCOME.ASC"), true, kNow, false},       // another target's, just written
      {Of(getppid(), "LIVE.ANS"), true, kNow - 59, false}, // another's, within the minute
      {Of(999999, "OTHER.ANS"), true, kNow - 30, false},  // a number this host does not know: no sign
      {Of(getppid(), "STALE.ANS"), true, kNow - 60, true}, // unchanged a minute, whatever its number
      {Of(4711, "PIPE"), false, kNow, true},              // no plain file: no run writes one
      {".skorvel-WELCOME.ANS.tmp", true, kNow, true},     // an older form, without a run's number
      {".skorvel-notes", true, kNow - 600, false},        // no temporary name at all
      {"WELCOME.ans", true, kNow - 600, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsDeadTemporary(c.name, "WELCOME.ans", c.plain, c.changed, kNow), c.dead) << c.name;
}

// What the rule finds dead goes from the directory, whatever it is (a file, a link, a pipe that
// would block a reader); the rest stays, however old its date (a copy carries its source's).
TEST_F(TemporaryFileTest, DeadRunsFilesGoLiveRunsStay) {
  const pid_t unknown = DeadRun();
  Write(Of(unknown, "WELCOME.ANS"), "a killed run's half copy of this target");
  Write(".skorvel-WELCOME.ANS.tmp", "an older version's");
  fs::create_symlink("/nowhere", PathOf(Of(4711, "LINK")));
  ASSERT_EQ(mkfifo(PathOf(Of(4711, "PIPE")).c_str(), 0600), 0);
  Write(Of(unknown, "OTHER.ANS"), "another target's, of a number this host does not know");
  Write(Of(getppid(), "DATED.ANS"), "another target's, dated as its source");
  fs::last_write_time(PathOf(Of(getppid(), "DATED.ANS")), fs::file_time_type::clock::now() - std::chrono::hours(24));
  Write(".skorvel-notes", "not a temporary file");
  Write("WELCOME.ans", "the screen");

  RemoveDeadTemporaries(drives_, dir_, PathOf("WELCOME.ans"), kPlace);
  EXPECT_EQ(Names(), (std::set<std::string>{Of(unknown, "OTHER.ANS"), Of(getppid(), "DATED.ANS"), ".skorvel-notes",
                                            "WELCOME.ans"}));
}

// While it is written the new content stands only under this run's own name, never onto another
// run's; in place, nothing is left beside the target; not put in place, nothing at all.
TEST_F(TemporaryFileTest, WrittenUnderThisRunsNameAloneThenInPlace) {
  Write("WELCOME.ans", "old");
  Write(Of(getppid(), "WELCOME.ANS"), "a live run's copy");
  Write(Ours("WELCOME.ANS"), "what an earlier process of this number left");
  const std::set<std::string> before = Names();
  {
    TemporaryFile temporary(drives_, PathOf("WELCOME.ans"), 0666, kPlace);
    struct stat info;
    ASSERT_EQ(fstat(temporary.Descriptor(), &info), 0);
    EXPECT_EQ(info.st_size, 0) << "made anew, not written after another process's bytes";
    const std::string bytes = "new";
    ASSERT_EQ(write(temporary.Descriptor(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(temporary.PutInPlace(), 0);
  }
  std::set<std::string> after = before;
  after.erase(Ours("WELCOME.ANS"));
  EXPECT_EQ(Names(), after);
  EXPECT_EQ(Read("WELCOME.ans"), "new");
  EXPECT_EQ(Read(Of(getppid(), "WELCOME.ANS")), "a live run's copy");

  { TemporaryFile abandoned(drives_, PathOf("WELCOME.ans"), 0666, kPlace); }
  EXPECT_EQ(Names(), after) << "one not put in place leaves nothing";
  EXPECT_EQ(Read("WELCOME.ans"), "new");
}

// Removed by another run before its rename: the target is left alone, and the caller is told to
// write the content again.
TEST_F(TemporaryFileTest, TakenAwayBeforeItsRenameIsToBeWrittenAgain) {
  Write("WELCOME.ans", "old");
  TemporaryFile temporary(drives_, PathOf("WELCOME.ans"), 0666, kPlace);
  ASSERT_EQ(unlink(PathOf(Ours("WELCOME.ANS")).c_str()), 0);
  EXPECT_EQ(temporary.PutInPlace(), ENOENT);
  EXPECT_TRUE(temporary.WriteAgain());
  EXPECT_EQ(Read("WELCOME.ans"), "old");
}

}  // namespace
}  // namespace dos
