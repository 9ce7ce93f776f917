// Host files under DOS names: what a replace keeps of the file it replaces.
#include "dos/host_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <thread>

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

// A file that gives its bytes in pieces, as some network and user-space file systems do: a read
// that knows the size goes on to it, one that does not ends at the first short read.
TEST(HostFileReadAll, ReadsOnToAKnownSizeOverShortReads) {
  skorvel::testing::InstalledDrive drive;
  // The reader that stops early leaves the writer's second piece nowhere to go.
  const auto previous = signal(SIGPIPE, SIG_IGN);
  for (const std::uint64_t knownSize : {std::uint64_t{0}, std::uint64_t{10}}) {
    ASSERT_EQ(mkfifo(drive.Path("PIECES").c_str(), 0600), 0);
    std::thread writer([&] {
      const int fd = open(drive.Path("PIECES").c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      EXPECT_EQ(write(fd, "first", 5), 5);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      (void)write(fd, "piece", 5);
      close(fd);
    });
    HostFile file = HostFile::Open("C:\\PIECES", OpenMode::kRead);
    EXPECT_EQ(file.ReadAll(knownSize), knownSize == 0 ? "first" : "firstpiece") << knownSize;
    file.Close();
    writer.join();
    std::remove(drive.Path("PIECES").c_str());
  }
  signal(SIGPIPE, previous);
}

}  // namespace
}  // namespace dos
