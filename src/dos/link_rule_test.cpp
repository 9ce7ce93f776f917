// The link rule: whom root follows, the walk that applies it to each link of a path, and the run's
// directories that apply it only while the process is root.
#include "dos/link_rule.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "dos/host_directories.h"
#include "support/temp_drive.h"

namespace dos {
namespace {

constexpr uid_t kPlanter = 23457;
constexpr uid_t kOther = 65534;

TEST(LinkRule, WhomEachUserFollows) {
  struct Case {
    uid_t follower, linkOwner, targetOwner;
    bool follows;
  };
  const Case cases[] = {
      {0, 0, 0, true},                   // root's link to root's file
      {0, 0, kPlanter, true},            // root's link to a user's file
      {0, kPlanter, kPlanter, true},     // a user's link to that user's own file
      {0, kPlanter, 0, false},           // a user's link to root's file
      {0, kPlanter, kOther, false},      // a user's link to another user's file
      {kPlanter, kOther, 0, true},       // any other user: the host's permissions bind it
      {kPlanter, kPlanter, kOther, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MayFollowLink(c.follower, c.linkOwner, c.targetOwner), c.follows)
        << "follower " << c.follower << ", link " << c.linkOwner << ", target " << c.targetOwner;
  }
}

// A tree with root's files and the planter's, and links of both kinds between them.
class LinkWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to make links of another user";
    tree_.Write("roots/secret", "root's");
    tree_.Write("planters/own", "the planter's");
    ASSERT_EQ(::chown(tree_.Path("planters").c_str(), kPlanter, kPlanter), 0);
    ASSERT_EQ(::chown(tree_.Path("planters/own").c_str(), kPlanter, kPlanter), 0);
  }
  std::string Link(const std::string& target, const std::string& name, uid_t owner) {
    const std::string at = tree_.Path(name);
    EXPECT_EQ(::symlink(target.c_str(), at.c_str()), 0) << name;
    EXPECT_EQ(::lchown(at.c_str(), owner, owner), 0) << name;
    return at;
  }
  static ino_t InodeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
  }
  skorvel::testing::TempDrive tree_;
};

TEST_F(LinkWalkTest, RefusesTheFirstLinkThatFailsAndFollowsTheRest) {
  const std::string secret = tree_.Path("roots/secret");
  const std::string own = tree_.Path("planters/own");
  const std::string toSecret = Link(secret, "planters/to-secret", kPlanter);
  const std::string toOwn = Link("own", "planters/to-own", kPlanter);
  const std::string rootsToPlanters = Link(toSecret, "roots-to-planters", 0);
  const std::string plantersToRoots = Link("../roots-link", "planters/to-roots-link", kPlanter);
  Link(secret, "roots-link", 0);
  const std::string plantersDir = Link(tree_.Path("roots"), "planters/roots-dir", kPlanter);
  Link("loop-b", "planters/loop-a", kPlanter);
  Link("loop-a", "planters/loop-b", kPlanter);
  Link("nothing-there", "planters/dangling", kPlanter);

  struct Case {
    std::string path;
    Follow last;
    std::string refusedLink;  // empty: followed
    int error = 0;
    std::string reached = {};  // the file the walk reaches, where it is followed
  };
  const Case cases[] = {
      {secret, Follow::kLinks, "", 0, secret},
      {toSecret, Follow::kLinks, toSecret},
      {toSecret, Follow::kNoLinks, "", 0, toSecret},  // the link itself, not followed
      {toOwn, Follow::kLinks, "", 0, own},
      {rootsToPlanters, Follow::kLinks, toSecret},  // root's link passes, the planter's behind it does not
      {plantersToRoots, Follow::kLinks, plantersToRoots},  // judged by the file the chain ends at
      {plantersDir + "/secret", Follow::kLinks, plantersDir},  // a directory on the way
      {plantersDir + "/../planters/own", Follow::kLinks, plantersDir},
      {tree_.Path("planters/../roots/secret"), Follow::kLinks, "", 0, secret},
      {tree_.Path("planters/loop-a"), Follow::kLinks, "", ELOOP},
      {tree_.Path("planters/dangling"), Follow::kLinks, "", ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const LinkWalk walk = WalkLinks(c.path, c.last);
    ASSERT_EQ(walk.refused.has_value(), !c.refusedLink.empty());
    if (walk.refused) {
      EXPECT_EQ(walk.refused->link, c.refusedLink);
      EXPECT_EQ(walk.refused->linkOwner, kPlanter);
      EXPECT_EQ(walk.refused->targetOwner, 0u);
      ASSERT_TRUE(LastRefusedLink().has_value());
      EXPECT_EQ(LastRefusedLink()->link, c.refusedLink);
      continue;
    }
    EXPECT_EQ(walk.error, c.error);
    if (c.error == 0) {
      struct stat look {};
      ASSERT_EQ(::lstat(c.reached.c_str(), &look), 0);
      EXPECT_EQ(walk.reached.st_ino, look.st_ino);
    }
  }
  ForgetRefusedLink();
  EXPECT_FALSE(LastRefusedLink().has_value());
}

// The run's directories apply the rule while the process is root, and leave it to the host's
// permissions once it works as another user: a refused link is a name that leads nowhere.
TEST_F(LinkWalkTest, TheRunsDirectoriesApplyItWhileRootOnly) {
  const std::string toSecret = Link(tree_.Path("roots/secret"), "planters/to-secret", kPlanter);
  const std::string toOwn = Link("own", "planters/to-own", kPlanter);
  for (const uid_t user : {0u, 12345u}) {
    SCOPED_TRACE(user);
    NoteEffectiveUser(user);
    HostDirectories directories;
    // Through a listing of the directory (the usual way) and by a path alone.
    directories.NamesBeginningWith(tree_.Path("planters"), "", "DIR");
    HostDirectories unlisted;
    for (HostDirectories* through : {&directories, &unlisted}) {
      const int fd = through->Open(toSecret, O_RDONLY);
      EXPECT_EQ(fd >= 0, user != 0);
      if (fd < 0) {
        EXPECT_EQ(errno, ENOENT);
      } else {
        ::close(fd);
      }
      struct stat info {};
      EXPECT_EQ(through->Stat(toSecret, Follow::kLinks, info) == 0, user != 0);
      EXPECT_EQ(through->StatIn(tree_.Path("planters"), "to-secret", Follow::kLinks, info) == 0, user != 0);
      EXPECT_EQ(through->StatIn(tree_.Path("planters"), "to-secret", Follow::kNoLinks, info), 0) << "the link itself";
      const int own = through->Open(toOwn, O_RDONLY);
      EXPECT_GE(own, 0);
      if (own >= 0) ::close(own);
      ASSERT_EQ(through->Stat(toOwn, Follow::kLinks, info), 0);
      EXPECT_EQ(info.st_ino, InodeOf(tree_.Path("planters/own")));
    }
  }
  NoteEffectiveUser(geteuid());
}

// A file the listing holds as a plain file, swapped for another account's link after the listing
// was read: a root process opens and stats it without following a link, so the swap gives
// nothing but a name that leads nowhere.
TEST_F(LinkWalkTest, AFileSwappedForALinkAfterTheListingIsNotFollowed) {
  tree_.Write("planters/screen", "the planter's screen");
  NoteEffectiveUser(0);
  HostDirectories directories;
  ASSERT_EQ(directories.NamesBeginningWith(tree_.Path("planters"), "", "DIR").size(), 2u);
  const std::string screen = tree_.Path("planters/screen");
  ASSERT_EQ(::unlink(screen.c_str()), 0);
  Link(tree_.Path("roots/secret"), "planters/screen", kPlanter);
  EXPECT_LT(directories.Open(screen, O_RDONLY), 0);
  EXPECT_EQ(errno, ENOENT);
  struct stat info {};
  EXPECT_NE(directories.Stat(screen, Follow::kLinks, info), 0);
  EXPECT_EQ(errno, ENOENT);
  NoteEffectiveUser(geteuid());
}

}  // namespace
}  // namespace dos
