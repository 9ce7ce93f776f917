// The directory listings kept in memory: read once, updated by this process's own changes, read again after others'.
#include "dos/directory_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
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

// Checks the kept listings against real files in a temporary drive. The first query of a directory
// reads it into a cache shared by the whole process, and later queries answer from there, so it
// matters whether a file is touched before or after that first query. A file touched later shows
// only when a DirectoryChange reports it or ForgetListings forces a new read.
constexpr std::string_view kPlace = "DIR C:\\CACHED";

class DirectoryCacheTest : public ::testing::Test {
 protected:
  // Writes straight to the host and tells the cache nothing, so without a DirectoryChange around
  // it the file counts as another program's work.
  void Touch(const std::string& name) const { std::ofstream(dir_ + "/" + name).put('x'); }
  // Copies the names out, since the span from DirectoryNames is valid only until the next call
  // into the cache.
  std::vector<std::string> Names() const {
    const std::span<const std::string> names = DirectoryNames(dir_, kPlace);
    return {names.begin(), names.end()};
  }
  skorvel::testing::TempDrive drive_;
  // Declared after drive_ because members are initialised in that order and this one reads the
  // drive's root.
  const std::string dir_ = drive_.Root();
};

TEST_F(DirectoryCacheTest, ListsNamesInUpperCasedOrder) {
  // "_" has a code above "Z" but below "a", so "_x" comes last only if names are compared in upper
  // case. The case twins need a host file system that tells case apart.
  for (const char* name : {"b.ans", "B.ANS", "a.asc", "LOGO12.ANS", "logo1.ans", "LOGO", "LOG", "_x"}) Touch(name);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.asc", "B.ANS", "b.ans", "LOG", "LOGO", "logo1.ans", "LOGO12.ANS",
                                               "_x"}));
  EXPECT_EQ(MatchIgnoringCase(dir_, "b.Ans", kPlace).spelling, "B.ANS");
  EXPECT_EQ(MatchIgnoringCase(dir_, "LOGO1.ANS", kPlace).spelling, "logo1.ans");
  // The search lands on "logo1.ans", the first name not below "LOGO1", and the comparison of whole
  // names then rejects it.
  EXPECT_EQ(MatchIgnoringCase(dir_, "LOGO1", kPlace).spelling, "");
  EXPECT_EQ(MatchIgnoringCase(dir_, "c.ans", kPlace).spelling, "");
  EXPECT_TRUE(MatchIgnoringCase(dir_, "c.ans", kPlace).listed);
  EXPECT_TRUE(DirectoryNames(dir_ + "/missing", kPlace).empty());
  EXPECT_FALSE(MatchIgnoringCase(dir_ + "/missing", "c.ans", kPlace).listed);
}

// Names alike in their first 16 characters are told apart by the rest.
TEST_F(DirectoryCacheTest, LongNamesAlikeInTheirFirstCharacters) {
  for (const char* name : {"Screen-Rotation-B.ANS", "screen-rotation-a.ans", "SCREEN-ROTATION", "screen-rotation-aa"})
    Touch(name);
  // "SCREEN-ROTATION-" is exactly 16 characters, so only what follows it can separate three of
  // these names.
  EXPECT_EQ(MatchIgnoringCase(dir_, "SCREEN-ROTATION-A.ANS", kPlace).spelling, "screen-rotation-a.ans");
  EXPECT_EQ(MatchIgnoringCase(dir_, "screen-rotation-b.ans", kPlace).spelling, "Screen-Rotation-B.ANS");
  EXPECT_EQ(MatchIgnoringCase(dir_, "screen-rotation", kPlace).spelling, "SCREEN-ROTATION");
  // Sorts after all four names, so the search ends at the listing's size and must not read a name
  // there.
  EXPECT_EQ(MatchIgnoringCase(dir_, "SCREEN-ROTATION-C.ANS", kPlace).spelling, "");
  EXPECT_EQ(MatchIgnoringCase(dir_, "SCREEN-ROTATION-", kPlace).spelling, "");
}

TEST_F(DirectoryCacheTest, NamesBeginningWithAPrefixIgnoringCase) {
  for (const char* name : {"LOG", "LOGO", "logo1.ans", "LOGO12.ANS", "LOGOTYPE.ANS", "LOGP", "NEWS.TXT"}) Touch(name);
  const auto beginning = [&](std::string_view prefix) {
    const std::span<const std::string> names = NamesBeginningWith(dir_, prefix, kPlace);
    return std::vector<std::string>(names.begin(), names.end());
  };
  // LOG and LOGP sort directly before and after the matches, so a range one place too wide at
  // either end would show.
  EXPECT_EQ(beginning("logo"), (std::vector<std::string>{"LOGO", "logo1.ans", "LOGO12.ANS", "LOGOTYPE.ANS"}));
  EXPECT_EQ(beginning("LOGO1"), (std::vector<std::string>{"logo1.ans", "LOGO12.ANS"}));
  EXPECT_EQ(beginning("LOGOX"), std::vector<std::string>{});
  EXPECT_EQ(beginning("").size(), 7u);
  // The prefixes beside them are their own.
  Touch("logo");
  // The listing was read before "logo" was touched, so without this the new twin would be missing.
  ForgetListings();
  const KeyedNames keyed = KeyedNamesBeginningWith(dir_, "LOGO", kPlace);
  EXPECT_EQ(std::vector<std::string>(keyed.names.begin(), keyed.names.end()),
            (std::vector<std::string>{"LOGO", "logo", "logo1.ans", "LOGO12.ANS", "LOGOTYPE.ANS"}));
  // The matches start at place 1, after LOG, so prefixes cut from place 0 would not fit their
  // names.
  for (std::size_t i = 0; i < keyed.names.size(); ++i) EXPECT_EQ(keyed.prefixes[i], PackedPrefixOf(keyed.names[i]));
}

// A listing is kept for the run: another program's changes show once the kept listings are
// dropped, as they are after every run of another program.
TEST_F(DirectoryCacheTest, ChangesByOthersAreSeenOnceTheListingsAreDropped) {
  Touch("one");
  EXPECT_EQ(Names(), (std::vector<std::string>{"one"}));
  Touch("two");
  fs::remove(dir_ + "/one");
  EXPECT_EQ(Names(), (std::vector<std::string>{"one"}));
  ForgetListings();
  EXPECT_EQ(Names(), (std::vector<std::string>{"two"}));
  EXPECT_EQ(MatchIgnoringCase(dir_, "ONE", kPlace).spelling, "");
}

TEST_F(DirectoryCacheTest, OwnChangesUpdateTheListingInPlace) {
  Touch("LOGO1.ans");
  EXPECT_EQ(Names(), (std::vector<std::string>{"LOGO1.ans"}));
  {
    DirectoryChange change(dir_ + "/logo1.ANS");
    Touch("logo1.ANS");
    change.Added();
  }
  // The twins are equal without regard to case, so the new name steps past "LOGO1.ans", whose "L"
  // is below "l", and goes in at place 1.
  EXPECT_EQ(Names(), (std::vector<std::string>{"LOGO1.ans", "logo1.ANS"}));
  {
    DirectoryChange change(dir_ + "/LOGO1.ans");
    fs::remove(dir_ + "/LOGO1.ans");
    change.Removed();
  }
  // Removal needs the exact host spelling, so the twin stays.
  EXPECT_EQ(Names(), (std::vector<std::string>{"logo1.ANS"}));
  EXPECT_EQ(MatchIgnoringCase(dir_, "LOGO1.ANS", kPlace).spelling, "logo1.ANS");
  // Names added before and after the kept ones are found by their own spelling.
  for (const char* name : {"Z.TXT", "a.txt"}) {
    DirectoryChange change(dir_ + "/" + name);
    Touch(name);
    change.Added();
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "logo1.ANS", "Z.TXT"}));
  EXPECT_EQ(MatchIgnoringCase(dir_, "A.TXT", kPlace).spelling, "a.txt");
  EXPECT_EQ(MatchIgnoringCase(dir_, "z.txt", kPlace).spelling, "Z.TXT");
  EXPECT_EQ(MatchIgnoringCase(dir_, "LOGO1.ANS", kPlace).spelling, "logo1.ANS");
  const std::span<const std::string> logos = NamesBeginningWith(dir_, "Logo", kPlace);
  EXPECT_EQ(std::vector<std::string>(logos.begin(), logos.end()), std::vector<std::string>{"logo1.ANS"});
}

// A listed directory stays open for the calls on its names until the listings are dropped; a
// name elsewhere goes by its whole path.
TEST_F(DirectoryCacheTest, ListedDirectoryServesTheCallsOnItsNames) {
  Touch("LOGO1.ans");
  const std::string listed = dir_ + "/LOGO1.ans";
  const std::string elsewhere = fs::temp_directory_path().string() + "/LOGO1.ans";
  EXPECT_EQ(InKeptDirectory(listed).dir, AT_FDCWD) << "nothing is opened before the listing is read";
  (void)DirectoryNames(dir_, kPlace);
  const AtPath at = InKeptDirectory(listed);
  // Stops the test here, as the fstatat below would otherwise look in the working directory. The
  // descriptor is there only while fewer than kMostOpenDirectories listings hold one.
  ASSERT_NE(at.dir, AT_FDCWD);
  EXPECT_STREQ(at.name, "LOGO1.ans");
  struct stat info;
  EXPECT_EQ(fstatat(at.dir, at.name, &info, 0), 0) << "the directory's own names";
  EXPECT_EQ(InKeptDirectory(elsewhere).dir, AT_FDCWD);
  EXPECT_STREQ(InKeptDirectory(elsewhere).name, elsewhere.c_str());
  ForgetListings();
  // The descriptor remembered from the last lookup must be dropped too, or this would return a
  // closed one.
  EXPECT_EQ(InKeptDirectory(listed).dir, AT_FDCWD);
  // Nothing may open a file between ForgetListings and this check, because the host could hand out
  // the same number again.
  EXPECT_EQ(fcntl(at.dir, F_GETFD), -1) << "closed with its listing";
}

// What this process made is known until it changes the name again or another program runs.
TEST_F(DirectoryCacheTest, FilesMadeHereAreKnownUntilChanged) {
  const std::string scratch = dir_ + "/X.LAX";
  const auto made = [&] {
    DirectoryChange change(scratch);
    Touch("X.LAX");
    change.MadeAnew();
  };
  // The first two only tell the cache of a change and leave the file on disk, since the record of
  // files made here never looks at the host.
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"deleted", [&] { DirectoryChange(scratch).Removed(); }},
      {"replaced", [&] { DirectoryChange(scratch).Added(); }},
      {"another program ran", [] { ForgetListings(); }},
  };
  for (const auto& [label, change] : changes) {
    // Made again in each round, because the change before it wiped the record.
    made();
    EXPECT_TRUE(IsFileMadeHere(scratch)) << label;
    EXPECT_FALSE(IsFileMadeHere(dir_ + "/x.lax")) << "only the host name it was made under";
    change();
    EXPECT_FALSE(IsFileMadeHere(scratch)) << label;
  }
}

}  // namespace
}  // namespace dos
