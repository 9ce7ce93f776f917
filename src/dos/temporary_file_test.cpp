// Temporary files beside their targets: one name per target, dead runs' files removed, live runs' kept.
#include "dos/temporary_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "support/temp_drive.h"

namespace dos {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPlace = "OPEN FOR OUTPUT C:\\TXT\\WELCOME.ans";

class TemporaryFileTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const { std::ofstream(PathOf(name)) << bytes; }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
    return names;
  }
  skorvel::testing::TempDrive drive_;
  const std::string dir_ = drive_.Root();
};

TEST_F(TemporaryFileTest, OneNamePerTargetWhateverItsSpelling) {
  EXPECT_EQ(TemporaryNameFor("WELCOME1.ans"), ".skorvel-WELCOME1.ANS.tmp");
  EXPECT_EQ(TemporaryNameFor("welcome1.ANS"), TemporaryNameFor("WELCOME1.ans"));
  EXPECT_NE(TemporaryNameFor("WELCOME1.ans"), TemporaryNameFor("WELCOME2.ans"));
  const std::string longName(NAME_MAX - 4, 'W');
  const std::string longTemporary = TemporaryNameFor(longName);
  EXPECT_LE(longTemporary.size(), static_cast<std::size_t>(NAME_MAX));
  EXPECT_EQ(longTemporary, TemporaryNameFor(std::string(NAME_MAX - 4, 'w')));
  EXPECT_NE(longTemporary, TemporaryNameFor(std::string(NAME_MAX - 5, 'W')));
  EXPECT_EQ(TemporaryNameFor("welcome1.ans", "4711"), ".skorvel-WELCOME1.ANS+4711.tmp");
  EXPECT_LE(TemporaryNameFor(std::string(NAME_MAX - 10, 'W'), "4711").size(), static_cast<std::size_t>(NAME_MAX));
  EXPECT_NE(TemporaryNameFor("A", "123"), TemporaryNameFor("A.123")) << "a run's name is never a target's";
}

// What a dead run left goes, whatever it is (a file, a link, a pipe that would block a
// reader); a file a live run holds stays; other hidden files are not temporary files.
TEST_F(TemporaryFileTest, DeadRunsFilesGoLiveRunsStay) {
  Write(".skorvel-WELCOME.ANS.tmp", "a dead run's half copy");
  Write(".skorvel-4711.tmp", "an older run's");
  fs::create_symlink("/nowhere", PathOf(".skorvel-LINK.tmp"));
  ASSERT_EQ(mkfifo(PathOf(".skorvel-PIPE.tmp").c_str(), 0600), 0);
  Write(".skorvel-LIVE.ANS.tmp", "a live run's copy");
  Write(".skorvel-notes", "not a temporary file");
  Write("WELCOME.ans", "the screen");
  const int live = open(PathOf(".skorvel-LIVE.ANS.tmp").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);

  RemoveDeadTemporaries(dir_, kPlace);
  EXPECT_EQ(Names(), (std::set<std::string>{".skorvel-LIVE.ANS.tmp", ".skorvel-notes", "WELCOME.ans"}));
  close(live);
  RemoveDeadTemporaries(dir_, kPlace);
  EXPECT_EQ(Names(), (std::set<std::string>{".skorvel-notes", "WELCOME.ans"}));
}

// A dead run's file of the target's own name is taken over; a live run's is waited for
// until that run has put it in place.
// Where the host cannot make a file without a name, as on some network file systems.
class NamedTemporaryFileTest : public TemporaryFileTest {
 protected:
  void SetUp() override {
    TemporaryFileTest::SetUp();
    TemporaryFile::UseNamedFilesOnly(true);
  }
  void TearDown() override {
    TemporaryFile::UseNamedFilesOnly(false);
    TemporaryFileTest::TearDown();
  }
};

TEST_F(NamedTemporaryFileTest, OwnNameTakenFromADeadRunWaitedForFromALiveOne) {
  const auto replace = [&](const std::string& bytes) {
    TemporaryFile temporary(PathOf("WELCOME.ans"), 0666, kPlace);
    struct stat info;
    ASSERT_EQ(fstat(temporary.Descriptor(), &info), 0);
    EXPECT_EQ(info.st_size, 0) << "made anew, not written after another run's bytes";
    ASSERT_EQ(write(temporary.Descriptor(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    EXPECT_EQ(temporary.PutInPlace(), 0);
  };
  Write(".skorvel-WELCOME.ANS.tmp", "a dead run's half copy");
  replace("after the dead run");
  EXPECT_EQ(Names(), (std::set<std::string>{"WELCOME.ans"}));

  Write(".skorvel-WELCOME.ANS.tmp", "the live run's copy");
  const int live = open(PathOf(".skorvel-WELCOME.ANS.tmp").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  std::thread liveRun([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    fs::rename(PathOf(".skorvel-WELCOME.ANS.tmp"), PathOf("WELCOME.ans"));
    close(live);
  });
  replace("after the live run");
  liveRun.join();
  EXPECT_EQ(Names(), (std::set<std::string>{"WELCOME.ans"}));
  std::ifstream in(PathOf("WELCOME.ans"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "after the live run");
}

TEST_F(NamedTemporaryFileTest, NotPutInPlaceIsRemoved) {
  Write("WELCOME.ans", "old");
  { TemporaryFile temporary(PathOf("WELCOME.ans"), 0666, kPlace); }
  EXPECT_EQ(Names(), (std::set<std::string>{"WELCOME.ans"}));
}

// Made without a name, the new content shows nowhere until it is whole and in place; the
// shared name of a run that holds it is no concern of this one's.
TEST_F(TemporaryFileTest, UnnamedFileShowsOnlyWholeInPlace) {
  Write("WELCOME.ans", "old");
  Write(".skorvel-WELCOME.ANS.tmp", "a live run's copy");
  const int live = open(PathOf(".skorvel-WELCOME.ANS.tmp").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  const std::set<std::string> before = Names();
  {
    TemporaryFile temporary(PathOf("WELCOME.ans"), 0666, kPlace);
    const std::string bytes = "new";
    ASSERT_EQ(write(temporary.Descriptor(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    EXPECT_EQ(Names(), before) << "nothing of it stands while it is written";
    EXPECT_EQ(temporary.PutInPlace(), 0);
  }
  EXPECT_EQ(Names(), before);
  std::ifstream in(PathOf("WELCOME.ans"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
  { TemporaryFile abandoned(PathOf("WELCOME.ans"), 0666, kPlace); }
  EXPECT_EQ(Names(), before) << "one not put in place leaves nothing";
  close(live);
}

}  // namespace
}  // namespace dos
