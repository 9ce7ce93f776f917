// A DOS directory named by the DOS side, found on a real temporary drive, and every way to miss one.
#include "serve/dos_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "support/temp_drive.h"

namespace skorvel::serve {
namespace {

// The directory the descriptor holds, as the kernel names it: where a run would start.
std::string HeldPath(const FoundDirectory& found) {
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(found.Descriptor());
  const ssize_t size = readlink(link.c_str(), path, sizeof path - 1);
  return size < 0 ? "" : std::string(path, static_cast<std::size_t>(size));
}

std::string Found(const dos::DriveMap& drives, const std::string& name) {
  const std::optional<FoundDirectory> found = FindDosDirectory(drives, name);
  if (!found) return "";
  EXPECT_EQ(HeldPath(*found), std::filesystem::canonical(found->Host()).string()) << name;
  return found->Host();
}

TEST(DosDirectory, FoundWithoutRegardToCaseOnAMappedDriveOnly) {
  const skorvel::testing::TempDrive drive;
  drive.MakeDir("RA/Node2");
  drive.MakeDir("RA/NODE2x");
  drive.Write("RA/CONFIG.RA", "x");
  dos::DriveMap drives;
  drives.roots[2] = drive.Root();
  struct Case {
    const char* name;
    std::string host;  // empty: none
  };
  const Case cases[] = {
      {"C:\\RA\\NODE2", drive.Path("RA/Node2")},
      {"c:/ra/node2/", drive.Path("RA/Node2")},
      {"C:\\", drive.Root()},
      {"C:\\RA\\..\\..\\..\\RA", drive.Path("RA")},  // ".." stops at the root, as DOS's does
      {"C:\\RA\\.\\NODE2", drive.Path("RA/Node2")},
      {"C:\\RA\\NODE3", ""},
      {"C:\\RA\\CONFIG.RA", ""},  // a file is no directory
      {"D:\\RA", ""},             // no drive D
      {"\\RA", ""},               // no drive given
      {"RA", ""},
      {"C:\\RA|X", ""},
      {"C:\\RA\\NODE2:X", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(drives, c.name), c.host) << c.name;
}

// Another account that may write an upload area links out of it: the link leads nowhere for the
// service, whether what it names exists or not; a link that stays on the drive is followed.
TEST(DosDirectory, ALinkIsFollowedOnlyWhereItStaysOnTheDrive) {
  const skorvel::testing::TempDrive drive;
  const skorvel::testing::TempDrive outside;
  outside.MakeDir("home/.ssh");
  drive.MakeDir("FILES");
  drive.MakeDir("RA/NODE2");
  const std::pair<const char*, std::string> links[] = {
      {"FILES/OUT", outside.Path("home")},
      {"FILES/ABS", drive.Path("RA")},  // absolute, though on the drive: its meaning is the host's
      {"FILES/UP", "../../" + outside.Root().substr(outside.Root().rfind('/') + 1) + "/home"},
      {"FILES/NODE", "../RA/NODE2"},
      {"FILES/SELF", "/proc/self/cwd"},
  };
  for (const auto& [name, target] : links) ASSERT_EQ(symlink(target.c_str(), drive.Path(name).c_str()), 0) << name;
  dos::DriveMap drives;
  drives.roots[2] = drive.Root();
  struct Case {
    const char* name;
    std::string host;
  };
  const Case cases[] = {
      {"C:\\FILES\\OUT\\.ssh", ""},
      {"C:\\FILES\\OUT\\NOTHERE", ""},
      {"C:\\FILES\\OUT", ""},
      {"C:\\FILES\\ABS\\NODE2", ""},
      {"C:\\FILES\\UP\\.ssh", ""},
      {"C:\\FILES\\SELF", ""},
      {"C:\\FILES\\NODE", drive.Path("FILES/NODE")},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(drives, c.name), c.host) << c.name;
  const std::optional<FoundDirectory> node = FindDosDirectory(drives, "C:\\FILES\\NODE");
  ASSERT_TRUE(node);
  EXPECT_EQ(HeldPath(*node), std::filesystem::canonical(drive.Path("RA/NODE2")).string());
}

TEST(DosDirectory, SeesADirectoryMadeAfterTheFirstLook) {
  const skorvel::testing::TempDrive drive;
  dos::DriveMap drives;
  drives.roots[2] = drive.Root();
  EXPECT_FALSE(FindDosDirectory(drives, "C:\\RA\\NODE5"));
  drive.MakeDir("RA/NODE5");
  EXPECT_EQ(Found(drives, "C:\\RA\\NODE5"), drive.Path("RA/NODE5"));
}

}  // namespace
}  // namespace skorvel::serve
