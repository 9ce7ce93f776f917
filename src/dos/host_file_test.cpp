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

#include "dos/read_all.h"
#include "support/failure_of.h"
#include "support/mapped_drive.h"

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
  skorvel::testing::MappedDrive drive;
  const mode_t mask = umask(0);
  umask(mask);
  for (const mode_t mode : {0666, 0644, 0600, 0640}) {
    drive.Write("SCREEN.ANS", "old");
    drive.Chmod("SCREEN.ANS", mode);
    ReplaceFile(drive.Drives(), "C:\\SCREEN.ANS", "new");
    EXPECT_EQ(drive.Read("SCREEN.ANS"), "new");
    EXPECT_EQ(PermissionsOf(drive.Path("SCREEN.ANS")), mode) << std::oct << mode;
  }
  ReplaceFile(drive.Drives(), "C:\\NEW.ANS", "new");
  EXPECT_EQ(PermissionsOf(drive.Path("NEW.ANS")), 0666 & ~mask);
}

// Only the read and write bits: a screen is no program, whatever the old file at its name was
// made (set-user-ID, set-group-ID, sticky, execute). A link at the name gives no bits at all.
TEST(ReplaceFile, KeepsOnlyTheReadAndWriteBits) {
  skorvel::testing::MappedDrive drive;
  const mode_t mask = umask(0);
  umask(mask);
  for (const auto& [mode, kept] : {std::pair<mode_t, mode_t>{04755, 0644}, {02775, 0664}, {01777, 0666}, {0700, 0600}}) {
    drive.Write("SCREEN.ANS", "old");
    drive.Chmod("SCREEN.ANS", mode);
    ReplaceFile(drive.Drives(), "C:\\SCREEN.ANS", "new");
    EXPECT_EQ(PermissionsOf(drive.Path("SCREEN.ANS")), kept) << std::oct << mode;
  }
  drive.Write("PRIVATE", "outside");
  drive.Chmod("PRIVATE", 0600);
  ASSERT_EQ(symlink(drive.Path("PRIVATE").c_str(), drive.Path("LINKED.ANS").c_str()), 0);
  ReplaceFile(drive.Drives(), "C:\\LINKED.ANS", "new");
  EXPECT_EQ(drive.Read("PRIVATE"), "outside");
  EXPECT_EQ(PermissionsOf(drive.Path("LINKED.ANS")), 0666 & ~mask);
  struct stat info {};
  ASSERT_EQ(lstat(drive.Path("LINKED.ANS").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode)) << "the link itself is replaced";
}

// A file that gives its bytes in pieces, as some network and user-space file systems do: a read
// that knows the size goes on to it, one that does not ends at the first short read. A FIFO
// stands in for such a file (the host never opens one for a reader: the loop is taken alone).
TEST(HostFileReadAll, ReadsOnToAKnownSizeOverShortReads) {
  skorvel::testing::MappedDrive drive;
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
    const int fd = open(drive.Path("PIECES").c_str(), O_RDONLY);
    std::string data;
    EXPECT_EQ(ReadAll(fd, data, knownSize), 0);
    EXPECT_EQ(data, knownSize == 0 ? "first" : "firstpiece") << knownSize;
    close(fd);
    writer.join();
    std::remove(drive.Path("PIECES").c_str());
  }
  signal(SIGPIPE, previous);
}

// A FIFO or device at a file's name is never read nor waited on: refused at once, with no
// writer to wait for, also through a link.
TEST(HostFileOpen, RefusesWhatIsNoPlainFileWithoutWaiting) {
  skorvel::testing::MappedDrive drive;
  ASSERT_EQ(mkfifo(drive.Path("PIPE").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", drive.Path("ZERO").c_str()), 0);
  for (const char* name : {"C:\\PIPE", "C:\\ZERO"}) {
    EXPECT_EQ(skorvel::testing::FailureMessageOf([&] { HostFile::Open(drive.Drives(), name, OpenMode::kRead); }),
              "Path/File access error")
        << name;
    EXPECT_FALSE(HostFile::OpenIfPresent(drive.Drives(), name, NotPlain::kMissing).has_value()) << name;
  }
}

}  // namespace
}  // namespace dos
