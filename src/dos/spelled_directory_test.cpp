// The kept directory spelling: dropped by a change above its directory, kept by any other.
#include "dos/spelled_directory.h"

#include <gtest/gtest.h>

namespace dos {
namespace {

TEST(SpelledDirectory, DroppedOnlyByAChangeAboveItsDirectory) {
  struct Case {
    const char* changed;
    bool dropped;
  };
  const Case cases[] = {
      {"/srv/bbs/RA", true},
      {"/srv/bbs", true},
      {"/", true},
      {"/srv/bbs/RA/Txt", false},  // the directory itself: its own spelling stays
      {"/srv/bbs/RA/Txt/NEWS", false},
      {"/srv/bbs/R", false},
      {"/srv/bbs/RAX", false},
      {"/srv/bbs/SKORVEL", false},
  };
  for (const Case& c : cases) {
    KeepSpelledDirectory({"/srv/bbs", 0, {"ra", "txt"}, {"RA", "Txt"}, "/srv/bbs/RA/Txt"});
    DropSpellingsBelow(c.changed);
    EXPECT_EQ(LastSpelledDirectory() == nullptr, c.dropped) << c.changed;
  }
  DropSpellings();
  EXPECT_EQ(LastSpelledDirectory(), nullptr);
}

}  // namespace
}  // namespace dos
