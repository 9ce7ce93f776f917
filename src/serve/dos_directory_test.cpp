// A DOS directory named by the DOS side, found on a real temporary drive, and every way to miss one.
#include "serve/dos_directory.h"

#include <gtest/gtest.h>

#include "support/temp_drive.h"

namespace skorvel::serve {
namespace {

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
  for (const Case& c : cases) EXPECT_EQ(FindDosDirectory(drives, c.name).value_or(""), c.host) << c.name;
}

TEST(DosDirectory, SeesADirectoryMadeAfterTheFirstLook) {
  const skorvel::testing::TempDrive drive;
  dos::DriveMap drives;
  drives.roots[2] = drive.Root();
  EXPECT_FALSE(FindDosDirectory(drives, "C:\\RA\\NODE5"));
  drive.MakeDir("RA/NODE5");
  EXPECT_EQ(FindDosDirectory(drives, "C:\\RA\\NODE5").value_or(""), drive.Path("RA/NODE5"));
}

}  // namespace
}  // namespace skorvel::serve
