// SKORVEL_DRIVES and the working directory: the map, the current drive and directory, the one-line errors.
#include "dos/drives.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "dos/host_directories.h"
#include "support/temp_drive.h"

namespace dos {
namespace {

using skorvel::testing::TempDrive;

// The setup of a run's drives, looked at through directories of the run's own.
DriveSetup DrivesOf(const char* drivesValue, const std::string& hostWorkingDir) {
  // Every call builds its own HostDirectories, so no listing cached by an earlier call can hide a
  // directory or link the test has made since. The returned setup owns its strings and outlives
  // the object.
  HostDirectories directories;
  return SetUpDrives(drivesValue, hostWorkingDir, directories);
}

TEST(Drives, UnsetOrEmptyMakesTheHostRootDriveC) {
  TempDrive drive;
  drive.MakeDir("BBS/NODE1");
  // The cast gives both elements the type const char*; a bare nullptr beside "" would leave the
  // list's element type undeducible.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    const DriveSetup setup = DrivesOf(value, drive.Path("BBS/NODE1"));
    // ASSERT rather than EXPECT: after a failed setup the checks of the map below would say
    // nothing useful.
    ASSERT_EQ(setup.error, "");
    EXPECT_EQ(setup.map.roots[2], "/");
    for (int other = 0; other < kDriveCount; ++other) {
      if (other != 2) {
        EXPECT_EQ(setup.map.roots[other], "") << DriveLetter(other);
      }
    }
    EXPECT_EQ(setup.map.current, 2);
    // The root "/" already stands for the leading slash, so it is cut: a working directory
    // /x/BBS/NODE1 becomes x/BBS/NODE1.
    EXPECT_EQ(setup.map.currentDir, drive.Path("BBS/NODE1").substr(1));
  }
  // With the working directory at the root itself nothing remains below it, so the result is empty
  // and not "/".
  EXPECT_EQ(DrivesOf(nullptr, "/").map.currentDir, "");
}

TEST(Drives, MapsLettersInAnyCase) {
  TempDrive c, d;
  c.MakeDir("BBS");
  // The value mixes a lower-case and an upper-case letter and ends in ';', which must not count as
  // a malformed entry. The temporary string behind c_str() lives until the full expression ends,
  // so the pointer is good for the whole call.
  const DriveSetup setup = DrivesOf(("c=" + c.Root() + ";D=" + d.Root() + ";").c_str(), c.Path("BBS"));
  ASSERT_EQ(setup.error, "");
  EXPECT_EQ(setup.map.roots[2], c.Root());
  EXPECT_EQ(setup.map.roots[3], d.Root());
  EXPECT_EQ(setup.map.current, 2);
  EXPECT_EQ(setup.map.currentDir, "BBS");
  EXPECT_EQ(DrivesOf(("C=" + c.Root()).c_str(), c.Root()).map.currentDir, "");
}

// The service's map: the drives alone, wherever its own working directory is; a bad value
// fails as it fails a run.
TEST(Drives, RootsAloneNeedNoWorkingDirectory) {
  TempDrive d, e;
  // E stands before d in the value, so the expected current drive 3 shows that "first" goes by
  // letter and not by the order written.
  const DriveSetup setup = SetUpDriveRoots(("E=" + e.Root() + ";d=" + d.Root()).c_str());
  ASSERT_EQ(setup.error, "");
  EXPECT_EQ(setup.map.roots[3], d.Root());
  EXPECT_EQ(setup.map.roots[4], e.Root());
  EXPECT_EQ(setup.map.current, 3) << "the first drive mapped";
  EXPECT_EQ(setup.map.currentDir, "");
  EXPECT_EQ(SetUpDriveRoots(nullptr).map.roots[2], "/");
  EXPECT_EQ(SetUpDriveRoots(("C=" + d.Path("NONE")).c_str()).error,
            "SKORVEL_DRIVES: the directory \"" + d.Path("NONE") + "\" of drive C: is not an existing directory");
}

TEST(Drives, TheLongestRootHoldingTheWorkingDirectoryWins) {
  TempDrive c;
  c.MakeDir("FILES/UPLOAD");
  c.MakeDir("FILESX");
  // Drive E's directory lies inside drive C's, so FILES/UPLOAD is on both: as C:FILES/UPLOAD and
  // as E:UPLOAD. The longer root must win, which gives drive 4 (A is 0).
  const std::string value = "C=" + c.Root() + ";E=" + c.Path("FILES");
  const DriveSetup inner = DrivesOf(value.c_str(), c.Path("FILES/UPLOAD"));
  ASSERT_EQ(inner.error, "");
  EXPECT_EQ(inner.map.current, 4);
  EXPECT_EQ(inner.map.currentDir, "UPLOAD");
  // A root is a whole directory, not a prefix of a name.
  const DriveSetup beside = DrivesOf(value.c_str(), c.Path("FILESX"));
  // As text, the root ending in FILES also begins the path ending in FILESX, but the next
  // character is X and not '/'. Only C holds the directory, hence drive 2.
  EXPECT_EQ(beside.map.current, 2);
  EXPECT_EQ(beside.map.currentDir, "FILESX");
}

TEST(Drives, RootsAreTheRealDirectories) {
  TempDrive c;
  c.MakeDir("REAL/IN");
  // The root is written with a ".." and a trailing slash, while the working directory is written
  // plainly. Comparing the raw texts would not match them, so the expected root is the resolved
  // path.
  const DriveSetup setup = DrivesOf(("C=" + c.Root() + "/REAL/../REAL/").c_str(), c.Path("REAL/IN"));
  ASSERT_EQ(setup.error, "");
  EXPECT_EQ(setup.map.roots[2], c.Path("REAL"));
  EXPECT_EQ(setup.map.currentDir, "IN");
  // A link to a directory above the working directory: the drive is the directory it leads to,
  // and so is one written as the real working directory's own start.
  ASSERT_EQ(symlink(c.Path("REAL").c_str(), c.Path("LINK").c_str()), 0);
  // Both letters lead to the same directory, so their roots tie in length. The test checks
  // currentDir, which is IN on either drive, and leaves open which drive becomes current.
  const DriveSetup linked = DrivesOf(("C=" + c.Path("LINK") + ";D=" + c.Path("REAL")).c_str(), c.Path("REAL/IN"));
  ASSERT_EQ(linked.error, "");
  EXPECT_EQ(linked.map.roots[2], c.Path("REAL"));
  EXPECT_EQ(linked.map.roots[3], c.Path("REAL"));
  EXPECT_EQ(linked.map.currentDir, "IN");
}

TEST(Drives, MalformedValuesGiveOneLineNamingTheVariable) {
  TempDrive c;
  // A plain file gives a case below a name that exists but cannot serve as a drive's directory.
  c.Write("FILE", "");
  const std::string root = c.Root();
  struct Case {
    const char* label;
    std::string value;
    std::string error;
  };
  // Expected errors quote the offending text as it was given, down to an empty letter or
  // directory. The repeated letter differs in case (C, then c) to show that both count as one
  // drive, and the plain file on D is an error even though C is valid.
  const Case cases[] = {
      {"no =", "C", "SKORVEL_DRIVES: \"C\" is not LETTER=DIRECTORY"},
      {"a path alone", root, "SKORVEL_DRIVES: \"" + root + "\" is not LETTER=DIRECTORY"},
      {"two letters", "CD=" + root, "SKORVEL_DRIVES: \"CD\" is not a drive letter"},
      {"no letter", "=" + root, "SKORVEL_DRIVES: \"\" is not a drive letter"},
      {"a digit", "1=" + root, "SKORVEL_DRIVES: \"1\" is not a drive letter"},
      {"a letter twice", "C=" + root + ";c=" + root, "SKORVEL_DRIVES: drive C: is given twice"},
      {"a missing directory", "C=" + root + "/NOPE",
       "SKORVEL_DRIVES: the directory \"" + root + "/NOPE\" of drive C: is not an existing directory"},
      {"a file", "D=" + root + "/FILE;C=" + root,
       "SKORVEL_DRIVES: the directory \"" + root + "/FILE\" of drive D: is not an existing directory"},
      {"no directory", "C=", "SKORVEL_DRIVES: the directory \"\" of drive C: is not an existing directory"},
  };
  // The working directory is the root used in the cases, so it cannot itself be the cause of an
  // error where C maps that root. EXPECT lets the remaining cases run after a mismatch, and the
  // label tells which one failed.
  for (const Case& c_ : cases) EXPECT_EQ(DrivesOf(c_.value.c_str(), root).error, c_.error) << c_.label;
}

TEST(Drives, AWorkingDirectoryOutsideEveryDrive) {
  TempDrive c, elsewhere;
  // The value itself is well formed and its directory exists; the error comes only from finding no
  // drive for the working directory, which is in a separate temporary directory.
  const DriveSetup setup = DrivesOf(("C=" + c.Root()).c_str(), elsewhere.Root());
  EXPECT_EQ(setup.error, "SKORVEL_DRIVES: the working directory \"" + elsewhere.Root() + "\" is on no drive");
}

}  // namespace
}  // namespace dos
