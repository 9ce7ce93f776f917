// The directories of a run: listings read once, updated by the run's own changes, read again after others'.
#include "dos/host_directories.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "support/temp_drive.h"

namespace dos {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPlace = "DIR C:\\CACHED";

class HostDirectoriesTest : public ::testing::Test {
 protected:
  // Another program's change: the run's listings do not show it until they are read again.
  void Touch(const std::string& name) const { std::ofstream(dir_ + "/" + name).put('x'); }
  // The run's own: a file created through the directories.
  void Create(const std::string& name) {
    const int fd = directories_.Open(dir_ + "/" + name, O_WRONLY | O_CREAT | O_EXCL);
    ASSERT_GE(fd, 0) << name;
    ::close(fd);
  }
  std::vector<std::string> Names() {
    const std::span<const std::string> names = directories_.NamesBeginningWith(dir_, "", kPlace);
    return {names.begin(), names.end()};
  }
  // How a name stands in a directory: whether the directory could be listed, and the spelling
  // the name takes there (empty for none).
  struct CaseMatch {
    bool listed = false;
    std::string spelling;
  };
  CaseMatch MatchIgnoringCase(const std::string& dir, std::string_view name) {
    std::string path = dir;
    std::vector<std::string> parts{std::string(name)};
    const bool named = directories_.Spell(path, parts, 0, kPlace) == 1;
    return {directories_.ListingError(dir, kPlace) == 0, named ? parts[0] : std::string()};
  }
  std::vector<std::string> NamesBeginningWith(std::string_view prefix) {
    const std::span<const std::string> names = directories_.NamesBeginningWith(dir_, prefix, kPlace);
    return {names.begin(), names.end()};
  }
  skorvel::testing::TempDrive drive_;
  const std::string dir_ = drive_.Root();
  HostDirectories directories_;
};

TEST_F(HostDirectoriesTest, ListsNamesInUpperCasedOrder) {
  for (const char* name : {"b.ans", "B.ANS", "a.asc", "LOGO12.ANS", "logo1.ans", "LOGO", "LOG", "_x"}) Touch(name);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.asc", "B.ANS", "b.ans", "LOG", "LOGO", "logo1.ans", "LOGO12.ANS",
                                               "_x"}));
  EXPECT_EQ(MatchIgnoringCase(dir_, "b.Ans").spelling, "B.ANS");
  EXPECT_EQ(MatchIgnoringCase(dir_, "LOGO1.ANS").spelling, "logo1.ans");
  EXPECT_EQ(MatchIgnoringCase(dir_, "LOGO1").spelling, "");
  EXPECT_EQ(MatchIgnoringCase(dir_, "c.ans").spelling, "");
  EXPECT_TRUE(MatchIgnoringCase(dir_, "c.ans").listed);
  EXPECT_TRUE(directories_.NamesBeginningWith(dir_ + "/missing", "", kPlace).empty());
  EXPECT_FALSE(MatchIgnoringCase(dir_ + "/missing", "c.ans").listed);
}

// Names alike in their first 16 characters are told apart by the rest.
TEST_F(HostDirectoriesTest, LongNamesAlikeInTheirFirstCharacters) {
  for (const char* name : {"Screen-Rotation-B.ANS", "screen-rotation-a.ans", "SCREEN-ROTATION", "screen-rotation-aa"})
    Touch(name);
  EXPECT_EQ(MatchIgnoringCase(dir_, "SCREEN-ROTATION-A.ANS").spelling, "screen-rotation-a.ans");
  EXPECT_EQ(MatchIgnoringCase(dir_, "screen-rotation-b.ans").spelling, "Screen-Rotation-B.ANS");
  EXPECT_EQ(MatchIgnoringCase(dir_, "screen-rotation").spelling, "SCREEN-ROTATION");
  EXPECT_EQ(MatchIgnoringCase(dir_, "SCREEN-ROTATION-C.ANS").spelling, "");
  EXPECT_EQ(MatchIgnoringCase(dir_, "SCREEN-ROTATION-").spelling, "");
}

TEST_F(HostDirectoriesTest, NamesBeginningWithAPrefixIgnoringCase) {
  for (const char* name : {"LOG", "LOGO", "logo1.ans", "LOGO12.ANS", "LOGOTYPE.ANS", "LOGP", "NEWS.TXT"}) Touch(name);
  const auto beginning = [&](std::string_view prefix) { return NamesBeginningWith(prefix); };
  EXPECT_EQ(beginning("logo"), (std::vector<std::string>{"LOGO", "logo1.ans", "LOGO12.ANS", "LOGOTYPE.ANS"}));
  EXPECT_EQ(beginning("LOGO1"), (std::vector<std::string>{"logo1.ans", "LOGO12.ANS"}));
  EXPECT_EQ(beginning("LOGOX"), std::vector<std::string>{});
  EXPECT_EQ(beginning("").size(), 7u);
  // Case twins both, the host spelling breaking the tie.
  Touch("logo");
  directories_.Forget();
  EXPECT_EQ(beginning("LOGO"), (std::vector<std::string>{"LOGO", "logo", "logo1.ans", "LOGO12.ANS", "LOGOTYPE.ANS"}));
}

// A listing is kept for the run: another program's changes show once the kept listings are
// dropped, as they are after every run of another program.
TEST_F(HostDirectoriesTest, ChangesByOthersAreSeenOnceTheListingsAreDropped) {
  Touch("one");
  EXPECT_EQ(Names(), (std::vector<std::string>{"one"}));
  Touch("two");
  fs::remove(dir_ + "/one");
  EXPECT_EQ(Names(), (std::vector<std::string>{"one"}));
  directories_.Forget();
  EXPECT_EQ(Names(), (std::vector<std::string>{"two"}));
  EXPECT_EQ(MatchIgnoringCase(dir_, "ONE").spelling, "");
}

TEST_F(HostDirectoriesTest, OwnChangesUpdateTheListingInPlace) {
  Touch("LOGO1.ans");
  EXPECT_EQ(Names(), (std::vector<std::string>{"LOGO1.ans"}));
  Create("logo1.ANS");
  EXPECT_EQ(Names(), (std::vector<std::string>{"LOGO1.ans", "logo1.ANS"}));
  EXPECT_EQ(directories_.Unlink(dir_ + "/LOGO1.ans"), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"logo1.ANS"}));
  EXPECT_EQ(MatchIgnoringCase(dir_, "LOGO1.ANS").spelling, "logo1.ANS");
  // Names added before and after the kept ones are found by their own spelling.
  for (const char* name : {"Z.TXT", "a.txt"}) Create(name);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "logo1.ANS", "Z.TXT"}));
  EXPECT_EQ(MatchIgnoringCase(dir_, "A.TXT").spelling, "a.txt");
  EXPECT_EQ(MatchIgnoringCase(dir_, "z.txt").spelling, "Z.TXT");
  EXPECT_EQ(MatchIgnoringCase(dir_, "LOGO1.ANS").spelling, "logo1.ANS");
  EXPECT_EQ(NamesBeginningWith("Logo"), std::vector<std::string>{"logo1.ANS"});
}

// The descriptors this process holds open.
std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// A listed directory stays open for the calls on its names until the listings are dropped: a
// call on a name in it reaches the directory that was listed even after another program moved
// it away; a name elsewhere goes by its whole path.
TEST_F(HostDirectoriesTest, ListedDirectoryServesTheCallsOnItsNames) {
  drive_.Write("TXT/LOGO1.ans", "x");
  drive_.Write("ELSEWHERE/LOGO1.ans", "x");
  const std::string txt = dir_ + "/TXT";
  const std::string listed = txt + "/LOGO1.ans";
  const std::string elsewhere = dir_ + "/ELSEWHERE/LOGO1.ans";
  const std::size_t before = OpenDescriptors();
  struct stat info;
  EXPECT_EQ(directories_.Stat(listed, Follow::kLinks, info), 0);
  EXPECT_EQ(OpenDescriptors(), before) << "nothing is opened before the listing is read";
  (void)directories_.NamesBeginningWith(txt, "", kPlace);
  EXPECT_EQ(OpenDescriptors(), before + 1) << "the listed directory is held open";
  fs::rename(txt, dir_ + "/MOVED");
  EXPECT_EQ(directories_.Stat(listed, Follow::kLinks, info), 0) << "the directory's own names";
  EXPECT_EQ(directories_.Stat(elsewhere, Follow::kLinks, info), 0);
  directories_.Forget();
  EXPECT_EQ(OpenDescriptors(), before) << "closed with its listing";
  EXPECT_NE(directories_.Stat(listed, Follow::kLinks, info), 0) << "by its whole path once dropped";
}

// Only the first 32 directories listed are held open, so that a run holds few descriptors; the
// calls on names in the others go by the whole path, and work all the same: names resolve,
// files are made, replaced and removed, and each listing follows the run's own changes. Once
// the listings are dropped, the next 32 listed are held open again.
TEST_F(HostDirectoriesTest, DirectoriesPastTheFirst32ListedServeByTheirPaths) {
  constexpr int kDirectories = 40;
  const auto dirOf = [&](int number) { return dir_ + "/D" + std::to_string(number); };
  for (int number = 0; number < kDirectories; ++number) drive_.Write("D" + std::to_string(number) + "/Logo1.ans", "x");
  drive_.Write("D39/SUB/Inner.txt", "x");
  const std::size_t before = OpenDescriptors();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first listings" : "after Forget");
    for (int number = 0; number < kDirectories; ++number)
      EXPECT_EQ(directories_.NamesBeginningWith(dirOf(number), "", kPlace).size(),
                (round == 0 ? 1u : 2u) + (number == kDirectories - 1 ? 1u : 0u))  // D39 holds SUB too
          << number;
    EXPECT_EQ(OpenDescriptors(), before + 32);
    for (const int number : {0, 31, 32, kDirectories - 1}) {
      SCOPED_TRACE("D" + std::to_string(number));
      const std::string dir = dirOf(number);
      EXPECT_EQ(MatchIgnoringCase(dir, "LOGO1.ANS").spelling, "Logo1.ans");
      struct stat info;
      EXPECT_EQ(directories_.Stat(dir + "/Logo1.ans", Follow::kNoLinks, info), 0);
      EXPECT_EQ(directories_.StatIn(dir, "Logo1.ans", Follow::kLinks, info), 0);
      EXPECT_EQ(directories_.Access(dir + "/Logo1.ans", R_OK), 0);
      EXPECT_TRUE(directories_.IsDirectory(dir));
      EXPECT_TRUE(directories_.DirectoryStat(dir, kPlace).has_value());
      struct statvfs fileSystem;
      EXPECT_EQ(directories_.StatFileSystem(dir, fileSystem), 0);
      EXPECT_FALSE(directories_.IsPseudoFileSystem(dir));
      // Made, replaced and removed through the directories: the listing follows each.
      const std::string made = dir + "/NEW" + std::to_string(round) + ".TXT";
      const int fd = directories_.Open(made, O_WRONLY | O_CREAT | O_EXCL);
      ASSERT_GE(fd, 0);
      ::close(fd);
      EXPECT_TRUE(directories_.IsCreated(made));
      EXPECT_EQ(MatchIgnoringCase(dir, "new" + std::to_string(round) + ".txt").spelling, "NEW" + std::to_string(round) + ".TXT");
      const int temporary = directories_.CreateTemporary(dir + "/REPLACE.TMP", 0644);
      ASSERT_GE(temporary, 0);
      ::close(temporary);
      EXPECT_EQ(directories_.RenameOver(dir + "/REPLACE.TMP", made, Replace::kAny), 0);
      EXPECT_FALSE(directories_.IsCreated(made));
      EXPECT_FALSE(fs::exists(dir + "/REPLACE.TMP"));
      EXPECT_EQ(directories_.Unlink(made), 0);
      EXPECT_EQ(MatchIgnoringCase(dir, "NEW" + std::to_string(round) + ".TXT").spelling, "");
      EXPECT_FALSE(fs::exists(made));
      // Kept, for the next round to see after Forget: a second name in each directory.
      const int kept = directories_.Open(dir + "/KEPT.TXT", O_WRONLY | O_CREAT | O_NOFOLLOW);
      ASSERT_GE(kept, 0);
      ::close(kept);
    }
    // A name two levels below a directory past the first 32.
    std::string path = dir_;
    std::vector<std::string> parts = {"d39", "sub", "INNER.TXT"};
    EXPECT_EQ(directories_.Spell(path, parts, 0, kPlace), 3u);
    EXPECT_EQ(path, dir_ + "/D39/SUB/Inner.txt");
    directories_.Forget();
    EXPECT_EQ(OpenDescriptors(), before);
    // The other directories get their second name too, from another program.
    for (int number = 0; number < kDirectories; ++number) Touch("D" + std::to_string(number) + "/KEPT.TXT");
  }
}

// What this run created is known until it changes the name again or another program runs.
TEST_F(HostDirectoriesTest, FilesCreatedAreKnownUntilChanged) {
  const std::string scratch = dir_ + "/X.LAX";
  const auto create = [&] {
    fs::remove(scratch);
    Create("X.LAX");
  };
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"deleted", [&] { EXPECT_EQ(directories_.Unlink(scratch), 0); }},
      {"replaced", [&] {
         ::close(directories_.CreateTemporary(dir_ + "/NEW.TMP", 0644));
         EXPECT_EQ(directories_.RenameOver(dir_ + "/NEW.TMP", scratch, Replace::kAny), 0);
       }},
      {"another program ran", [&] { directories_.Forget(); }},
  };
  for (const auto& [label, change] : changes) {
    create();
    EXPECT_TRUE(directories_.IsCreated(scratch)) << label;
    EXPECT_FALSE(directories_.IsCreated(dir_ + "/x.lax")) << "only the host name it was created under";
    change();
    EXPECT_FALSE(directories_.IsCreated(scratch)) << label;
  }
}

}  // namespace
}  // namespace dos
