// Host paths taken apart: the last "/", the directory and the name of a path.
#include "dos/host_path.h"

#include <gtest/gtest.h>

#include <string_view>

namespace dos {
namespace {

TEST(HostPath, TakesAPathApartAtItsLastSlash) {
  constexpr std::size_t kNone = std::string_view::npos;
  struct Case {
    std::string_view path;
    std::size_t lastSlash;
    std::string_view directory;
    std::string_view name;
  };
  const Case cases[] = {
      {"/srv/bbs/RA/TXT/LOGO1.ANS", 15, "/srv/bbs/RA/TXT", "LOGO1.ANS"},
      {"/LOGO1.ANS", 0, "/", "LOGO1.ANS"},
      {"/", 0, "/", ""},
      {"LOGO1.ANS", kNone, "/", "LOGO1.ANS"},
      {"", kNone, "/", ""},
      {"/srv/bbs/", 8, "/srv/bbs", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LastSlash(c.path), c.lastSlash) << c.path;
    EXPECT_EQ(HostDirectoryOf(c.path), c.directory) << c.path;
    EXPECT_EQ(HostNameOf(c.path), c.name) << c.path;
  }
}

}  // namespace
}  // namespace dos
