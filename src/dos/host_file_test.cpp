// Host files under DOS names: what a replace keeps of the file it replaces.
#include "dos/host_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/installed_drive.h"

namespace dos {
namespace {

mode_t PermissionsOf(const std::string& host) {
  struct stat info {};
  EXPECT_EQ(stat(host.c_str(), &info), 0) << host;
  return info.st_mode & 07777;
}

// A screen the emulator's group may write (0666) stays so after a copy over it, although the
// process's usual mask (022) takes the group and other write bits from a file it creates.
TEST(ReplaceFile, KeepsThePermissionsOfTheFileItReplaces) {
  skorvel::testing::InstalledDrive drive;
  const mode_t mask = umask(0);
  umask(mask);
  for (const mode_t mode : {0666, 0644, 0600, 0640}) {
    drive.Write("SCREEN.ANS", "old");
    drive.Chmod("SCREEN.ANS", mode);
    ReplaceFile("C:\\SCREEN.ANS", "new");
    EXPECT_EQ(drive.Read("SCREEN.ANS"), "new");
    EXPECT_EQ(PermissionsOf(drive.Path("SCREEN.ANS")), mode) << std::oct << mode;
  }
  ReplaceFile("C:\\NEW.ANS", "new");
  EXPECT_EQ(PermissionsOf(drive.Path("NEW.ANS")), 0666 & ~mask);
}

}  // namespace
}  // namespace dos
