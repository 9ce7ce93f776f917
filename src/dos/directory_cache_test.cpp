// The directory listings kept in memory: read once, updated by this process's own changes, read again after others'.
#include "dos/directory_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace dos {
namespace {

namespace fs = std::filesystem;

class DirectoryCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "skorvel-cache-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Touch(const std::string& name) const { std::ofstream(dir_ + "/" + name).put('x'); }
  std::vector<std::string> Names() const {
    const std::vector<std::string>* names = DirectoryNames(dir_);
    return names == nullptr ? std::vector<std::string>{"(none)"} : *names;
  }
  std::string dir_;
};

TEST_F(DirectoryCacheTest, ListsNamesInByteOrder) {
  Touch("b.ans");
  Touch("B.ANS");
  Touch("a.asc");
  EXPECT_EQ(Names(), (std::vector<std::string>{"B.ANS", "a.asc", "b.ans"}));
  EXPECT_EQ(NameIgnoringCase(dir_, "b.Ans"), "B.ANS");
  EXPECT_EQ(NameIgnoringCase(dir_, "c.ans"), "");
  EXPECT_EQ(DirectoryNames(dir_ + "/missing"), nullptr);
}

TEST_F(DirectoryCacheTest, ChangesByOthersAreSeenAtTheNextUse) {
  Touch("one");
  EXPECT_EQ(Names(), (std::vector<std::string>{"one"}));
  Touch("two");
  EXPECT_EQ(Names(), (std::vector<std::string>{"one", "two"}));
  fs::remove(dir_ + "/one");
  EXPECT_EQ(Names(), (std::vector<std::string>{"two"}));
  EXPECT_EQ(NameIgnoringCase(dir_, "ONE"), "");
}

TEST_F(DirectoryCacheTest, OwnChangesUpdateTheListingInPlace) {
  Touch("LOGO1.ans");
  EXPECT_EQ(Names(), (std::vector<std::string>{"LOGO1.ans"}));
  {
    DirectoryChange change(dir_ + "/logo1.ANS");
    Touch("logo1.ANS");
    change.Added();
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"LOGO1.ans", "logo1.ANS"}));
  {
    DirectoryChange change(dir_ + "/LOGO1.ans");
    fs::remove(dir_ + "/LOGO1.ans");
    change.Removed();
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"logo1.ANS"}));
  EXPECT_EQ(NameIgnoringCase(dir_, "LOGO1.ANS"), "logo1.ANS");
}

TEST_F(DirectoryCacheTest, ChangeByOthersBeforeOwnChangeIsNotLost) {
  Touch("one");
  EXPECT_EQ(Names(), (std::vector<std::string>{"one"}));
  Touch("other");  // not through the cache
  DirectoryChange change(dir_ + "/two");
  Touch("two");
  change.Added();
  EXPECT_EQ(Names(), (std::vector<std::string>{"one", "other", "two"}));
}

}  // namespace
}  // namespace dos
