// dir and copy of build/skorvel-command on temporary trees: the layout the census reads, byte-exact copies.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "support/injection.h"
#include "support/program.h"
#include "support/temp_drive.h"
#include "support/temp_mount.h"

namespace skorvel::testing {
namespace {

// Dates in listings are shown in UTC, so that the expected lines hold in any time zone.
ProgramResult Command(const TempDrive& drive, const std::string& line, const std::string& cwd = "") {
  return RunCommandLine(drive, line, cwd, {{"TZ", "UTC"}});
}

// Sets a file's modification time, in UTC: year, month, day, hour, minute.
void Stamp(const TempDrive& drive, const std::string& name, int year, int month, int day, int hour, int minute) {
  // The tm fields count years from 1900 and months from 0, so December 2026 goes in as year 126
  // and month 11. Zeroing the struct first leaves the seconds at 0.
  tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_min = minute;
  // timegm reads the fields as UTC whatever the host's zone, matching the TZ the commands run
  // with; mktime would shift the expected hours. Access and modification time get the same value.
  const timespec times[2] = {{timegm(&when), 0}, {timegm(&when), 0}};
  // A failed ASSERT in a helper leaves only the helper: the calling test goes on with the wrong
  // date.
  ASSERT_EQ(utimensat(AT_FDCWD, drive.Path(name).c_str(), times, 0), 0) << name;
}

// Holds for a listing of C:\RA\TXT however the command spelled the path, since the directory is
// shown in upper case.
const std::string kTxtHeader = "\r\n Volume in drive C has no label\r\n Directory of C:\\RA\\TXT\r\n\r\n";

// The free-space line: the number right-aligned to column 32, then " bytes free".
void ExpectFreeLine(const std::string& out) {
  // The search starts at size - 3, just before the CRLF that ends the output, so it finds the CRLF
  // of the line above; adding 2 gives the start of the last line. The output must hold at least
  // two lines.
  const std::size_t start = out.rfind("\r\n", out.size() - 3) + 2;
  const std::string line = out.substr(start);
  // 32 columns for the number and 13 characters for " bytes free" with its CRLF.
  ASSERT_GE(line.size(), 32u + 13u) << line;
  EXPECT_EQ(line.substr(32), " bytes free\r\n") << line;
  // Index 31 is column 32: a digit there shows that the number ends exactly at the column. Its
  // value depends on the host's disk and is not compared.
  EXPECT_NE(line[31], ' ') << line;
}

class DirTest : public ::testing::Test {
 protected:
  // The names and times cover the edges of the layout: mixed case, a hidden file, a name without
  // extension, a directory, and the hours 0, 12 and 21, which must show as 12:15a, 12:00p and
  // 9:05p.
  void SetUp() override {
    drive.Write("RA/TXT/LOGO1.ANS", std::string(3412, 'x'));
    drive.Write("RA/TXT/logo2.ans", std::string(980, 'y'));
    drive.Write("RA/TXT/LOGOTYPE.ANS", std::string(11402, 'z'));
    drive.Write("RA/TXT/LOGO1.ASC", "a");
    drive.Write("RA/TXT/.LOGO3.ans", "hidden");
    drive.Write("RA/TXT/README", "");
    // truncate extends the empty file to its size without writing the data, enough to get a number
    // with two thousands separators.
    ASSERT_EQ(truncate(drive.Path("RA/TXT/README").c_str(), 12345678), 0);
    drive.MakeDir("RA/TXT/NEWS");
    // Stamping comes after all writing, because a write or a new directory entry would set the
    // modification time to now.
    Stamp(drive, "RA/TXT/LOGO1.ANS", 2026, 12, 22, 10, 32);
    Stamp(drive, "RA/TXT/logo2.ans", 2026, 12, 22, 21, 5);
    Stamp(drive, "RA/TXT/LOGOTYPE.ANS", 2026, 11, 2, 12, 0);
    Stamp(drive, "RA/TXT/LOGO1.ASC", 1999, 1, 9, 0, 15);
    Stamp(drive, "RA/TXT/NEWS", 2026, 12, 1, 8, 15);
    Stamp(drive, "RA/TXT/README", 2026, 12, 20, 23, 59);
  }
  TempDrive drive;
};

// The order ignores case: by byte value logo2 would come after README. The total is 3,412 + 1 +
// 980 + 11,402 + 12,345,678 = 12,361,473; NEWS, a directory, is not counted among the 5 files.
TEST_F(DirTest, WholeDirectoryInNameOrderWithoutHiddenFiles) {
  const ProgramResult result = Command(drive, "dir c:\\ra\\txt");
  const std::string listing = kTxtHeader +
                              "LOGO1    ANS         3,412 12-22-26  10:32a\r\n"
                              "LOGO1    ASC             1 01-09-99  12:15a\r\n"
                              "logo2    ans           980 12-22-26   9:05p\r\n"
                              "LOGOTYPE ANS        11,402 11-02-26  12:00p\r\n"
                              "NEWS         <DIR>         12-01-26   8:15a\r\n"
                              "README          12,345,678 12-20-26  11:59p\r\n"
                              "        5 file(s)     12,361,473 bytes\r\n";
  ASSERT_EQ(result.out.substr(0, listing.size()), listing);
  ExpectFreeLine(result.out);
  // The first CRLF after the compared part must also end the output, so exactly one line, the
  // free-space line, follows the totals.
  EXPECT_EQ(result.out.find("\r\n", listing.size()) + 2, result.out.size());
}

TEST_F(DirTest, CensusPatternListsOnlyTheVariantsInTheirBaseNameField) {
  const ProgramResult result = Command(drive, "DIR C:\\RA\\TXT\\LOGO*.ans>x2.LAX", "RA");
  EXPECT_EQ(result.out, "");
  const std::string listing = drive.Read("RA/X2.LAX");
  // What the census relies on: a line per match, the base name in columns 1 to 8,
  // and no other line that begins with the input name and a digit.
  std::vector<std::string> variantLines;
  for (std::size_t at = 0; at < listing.size();) {
    const std::size_t end = listing.find("\r\n", at);
    // Without this stop, end + 2 would wrap round from npos to 1 and the loop would scan the
    // listing again without end.
    ASSERT_NE(end, std::string::npos);
    const std::string line = listing.substr(at, end - at);
    // The comparison is case-sensitive, so logo2 is passed over, and LOGOTYPE fails on the T in
    // fifth place. The size check keeps line[4] in range, and the cast keeps isdigit defined for
    // bytes above 127.
    if (line.size() > 4 && line.compare(0, 4, "LOGO") == 0 && std::isdigit(static_cast<unsigned char>(line[4])))
      variantLines.push_back(line.substr(0, 8));
    at = end + 2;
  }
  EXPECT_EQ(variantLines, (std::vector<std::string>{"LOGO1   "}));
  EXPECT_NE(listing.find("\r\nlogo2    ans "), std::string::npos);
  EXPECT_NE(listing.find("\r\nLOGOTYPE ANS "), std::string::npos);
  EXPECT_EQ(listing.find("ASC"), std::string::npos);
  // 3,412 + 980 + 11,402 = 15,794: the two names the loop passed over are still listed and
  // counted.
  EXPECT_NE(listing.find("        3 file(s)         15,794 bytes\r\n"), std::string::npos);
}

// A "?" matches one character or none: the names listed are those that begin with the pattern's
// letters before its first wildcard, not before its dot.
TEST_F(DirTest, AQuestionMarkMatchesOneCharacterOrNone) {
  // LOGO1 and logo2 have one character after LOGO; LOGOTYPE has four and drops out, leaving 3,412
  // + 980 = 4,392 bytes.
  const ProgramResult result = Command(drive, "dir C:\\RA\\TXT\\LOGO?.ANS");
  const std::string listing = kTxtHeader +
                              "LOGO1    ANS         3,412 12-22-26  10:32a\r\n"
                              "logo2    ans           980 12-22-26   9:05p\r\n"
                              "        2 file(s)          4,392 bytes\r\n";
  EXPECT_EQ(result.out.substr(0, listing.size()), listing);
}

TEST_F(DirTest, LongNamesArePrintedWhole) {
  drive.Write("RA/TXT/LOGO10VERYLONG.ansi", "12");
  Stamp(drive, "RA/TXT/LOGO10VERYLONG.ansi", 2026, 1, 2, 3, 4);
  // The pattern has no dot, yet it matches a name with an extension. The 14-letter base name
  // pushes the later fields to the right instead of being cut to 8.
  const ProgramResult result = Command(drive, "dir logo10*", "RA/TXT");
  const std::string expected = kTxtHeader + "LOGO10VERYLONG ansi             2 01-02-26   3:04a\r\n        1 file(s)";
  EXPECT_EQ(result.out.substr(0, expected.size()), expected);
}

TEST_F(DirTest, NothingMatchedOrNoSuchDirectory) {
  // The whole output is compared here: after "File not found" comes neither a totals line nor a
  // free-space line.
  EXPECT_EQ(Command(drive, "dir C:\\RA\\TXT\\NOTHING*.ans").out, kTxtHeader + "File not found\r\n");
  EXPECT_EQ(Command(drive, "dir C:\\RA\\GONE\\LOGO*.ans").out,
            "\r\n Volume in drive C has no label\r\n Directory of C:\\RA\\GONE\r\n\r\nFile not found\r\n");
  EXPECT_EQ(Command(drive, "dir /w").out, "Invalid switch - /W\r\n");
}

class CopyTest : public ::testing::Test {
 protected:
  TempDrive drive;
};

TEST_F(CopyTest, BinaryCopyKeepsEveryByteAndTheDate) {
  // The lengths 11 and 14 are given because each literal holds NUL bytes, at which the string
  // would otherwise end. The \x1a between them is Ctrl-Z, where a text-mode copy would stop.
  const std::string bytes = std::string("\x1b[0mLOGO\0\r\n", 11) + "\x1a" + std::string("SAUCE00\0\0\x1a end", 14);
  drive.Write("TXT/LOGO3.ans", bytes);
  // A target longer than the 26 new bytes would show a leftover tail if it were overwritten
  // without being cut.
  drive.Write("TXT/WELCOME2.ANS", "the old screen, longer than the new one .............................");
  Stamp(drive, "TXT/LOGO3.ans", 2025, 6, 7, 8, 9);
  // Read since it was written: the date a copy keeps is when its bytes were made, not last read.
  const timespec readLater[2] = {{1767225600, 0}, {0, UTIME_OMIT}};
  // The access time becomes 2026-01-01 00:00 UTC, while UTIME_OMIT leaves the modification time as
  // stamped.
  ASSERT_EQ(utimensat(AT_FDCWD, drive.Path("TXT/LOGO3.ans").c_str(), readLater, 0), 0);
  const ProgramResult result = Command(drive, "copy C:\\TXT\\LOGO3.ans C:\\TXT\\WELCOME2.ans");
  EXPECT_EQ(result.out, "        1 file(s) copied\r\n");
  EXPECT_EQ(drive.Read("TXT/WELCOME2.ANS"), bytes);
  EXPECT_FALSE(drive.Exists("TXT/WELCOME2.ans"));  // the existing file was replaced under its host spelling
  struct stat info;
  ASSERT_EQ(stat(drive.Path("TXT/WELCOME2.ANS").c_str(), &info), 0);
  // 2025-06-07 08:09:00 UTC, the stamped time.
  EXPECT_EQ(info.st_mtime, 1749283740);
  // Source and target only: no working file stays behind.
  EXPECT_EQ(drive.Files().size(), 2u);
}

// Sizes about the 64 KiB a copy reads at once, and far past them: every byte in its place.
TEST_F(CopyTest, LargeFilesAreCopiedWhole) {
  for (const std::size_t size : {std::size_t{65535}, std::size_t{65536}, std::size_t{65537}, std::size_t{200003}}) {
    std::string bytes(size, '\0');
    // i * 7 alone repeats every 26 bytes; i / 251 shifts the pattern so that blocks differ. Byte 0
    // is A but byte 65536 is J ((458752 + 261) % 26 = 9), so a repeated or swapped 64 KiB block is
    // noticed.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('A' + (i * 7 + i / 251) % 26);
    drive.Write("TXT/BIG.ANS", bytes);
    const ProgramResult result = Command(drive, "copy C:\\TXT\\BIG.ANS C:\\TXT\\COPY.ANS");
    EXPECT_EQ(result.out, "        1 file(s) copied\r\n") << size;
    EXPECT_TRUE(drive.Read("TXT/COPY.ANS") == bytes) << size;
  }
}

TEST_F(CopyTest, NewTargetAndDirectoryTarget) {
  drive.Write("TXT/DEF1.ASC", "plain");
  drive.MakeDir("OUT");
  // Paths without a drive start at the current directory and match host names in any case; the new
  // file gets an upper-case host name.
  EXPECT_EQ(Command(drive, "COPY txt\\def1.asc txt\\WELCOME.asc>nul").out, "");
  EXPECT_EQ(drive.Read("TXT/WELCOME.ASC"), "plain");
  // When the target is a directory, the copy goes into it under the source's name.
  EXPECT_EQ(Command(drive, "copy TXT\\DEF1.ASC out").out, "        1 file(s) copied\r\n");
  EXPECT_EQ(drive.Read("OUT/DEF1.ASC"), "plain");
}

TEST_F(CopyTest, MissingSourceChangesNothing) {
  drive.Write("TXT/WELCOME.avt", "kept");
  const auto before = drive.Files();
  EXPECT_EQ(Command(drive, "copy C:\\TXT\\LOGO9.avt C:\\TXT\\WELCOME.avt").out,
            "File not found - C:\\TXT\\LOGO9.avt\r\n        0 file(s) copied\r\n");
  const ProgramResult quiet = Command(drive, "copy C:\\TXT\\LOGO9.avt C:\\TXT\\NEW.avt>nul");
  EXPECT_EQ(quiet.out + quiet.err, "");
  EXPECT_EQ(Command(drive, "copy C:\\NODIR\\X.avt C:\\TXT\\NEW.avt").out,
            "File not found - C:\\NODIR\\X.avt\r\n        0 file(s) copied\r\n");
  // Comparing all files shows both that WELCOME.avt kept its content and that no NEW.avt was made.
  EXPECT_EQ(drive.Files(), before);
}

TEST_F(CopyTest, RefusedCopiesLeaveTheTargetAsItWas) {
  drive.Write("TXT/LOGO1.ans", "new");
  drive.Write("TXT/LOCKED.ans", "old");
  drive.Chmod("TXT/LOCKED.ans", 0444);
  const auto before = drive.Files();
  // The two spellings differ only in case and name one host file, so the copy must be refused
  // before the source is touched.
  EXPECT_EQ(Command(drive, "copy TXT\\LOGO1.ans txt\\logo1.ANS").out,
            "File cannot be copied onto itself\r\n        0 file(s) copied\r\n");
  EXPECT_EQ(Command(drive, "copy TXT\\LOGO1.ans TXT\\LOCKED.ans").out, "Access denied\r\n        0 file(s) copied\r\n");
  EXPECT_EQ(Command(drive, "copy TXT\\LOGO1.ans NODIR\\X.ans").out, "File creation error\r\n        0 file(s) copied\r\n");
  EXPECT_EQ(Command(drive, "copy TXT\\LOGO1.ans /a").out, "Invalid switch - /A\r\n");
  EXPECT_EQ(drive.Files(), before);
}

// A source whose open or read fails after its directory was read: one that another process
// removed in between is not found; one this process may not read, or whose disk fails, is not
// copied. The target stays as it was.
TEST_F(CopyTest, ASourceThatCannotBeOpenedOrReadLeavesTheTargetAsItWas) {
  if (!NeedStrace()) return;
  struct Case {
    const char* label;
    const char* call;  // the call on the source that fails
    const char* error;
    const char* out;
  };
  const Case cases[] = {
      {"removed since its directory was read", "openat", "ENOENT", "File not found - A\r\n        0 file(s) copied\r\n"},
      {"not to be read by this process", "openat", "EACCES", "Access denied\r\n        0 file(s) copied\r\n"},
      {"on a disk that fails", "read", "EIO", "File creation error\r\n        0 file(s) copied\r\n"},
  };
  drive.Write("A", "the source");
  // This run really copies A to B, to learn which openat and read calls fall on the source. B is
  // therefore written anew afterwards, before the snapshot.
  const std::vector<RecordedCall> calls = RecordCalls(
      {"openat", "read"}, [&](const std::vector<std::string>& wrapper) { RunCommandLineUnder(wrapper, drive, "copy A B"); });
  drive.Write("B", "the old target");
  const auto before = drive.Files();
  for (const Case& c : cases) {
    // The ordinal is the call's place among the calls of its name, and strace fails just that one.
    // It holds only while the later runs make the same calls up to that point; 0 means no such
    // call was recorded.
    const int ordinal = OrdinalOn(calls, c.call, drive.CanonicalPath("A"));
    ASSERT_NE(ordinal, 0) << c.label << ": no " << c.call << " of the source";
    const std::string injection = std::string("--inject=") + c.call + ":error=" + c.error + ":when=" + std::to_string(ordinal);
    const ProgramResult result = RunCommandLineUnder(StraceWrapper({injection}), drive, "copy A B");
    EXPECT_EQ(result.out, c.out) << c.label;
    EXPECT_EQ(result.err, "") << c.label;
    EXPECT_EQ(drive.Files(), before) << c.label;
  }
}

TEST_F(CopyTest, FullDiskLeavesTheOldTargetWhole) {
  drive.MakeDir("SMALL");
  TempMount small(drive.Path("SMALL"), "tmpfs", "size=64k");
  if (!small.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (errno " << small.Error() << ")";
  drive.Write("LOGO1.ans", std::string(200 * 1024, 'n'));
  // Written after the mount, since a file put there earlier would be hidden beneath the tmpfs. The
  // 200 KiB source cannot fit into its 64 KiB.
  drive.Write("SMALL/WELCOME.ans", "the old screen");
  EXPECT_EQ(Command(drive, "copy LOGO1.ans SMALL\\WELCOME.ans").out,
            "Insufficient disk space\r\n        0 file(s) copied\r\n");
  // The old screen must be the only file left, so a partly written copy may not remain on the full
  // disk either.
  EXPECT_EQ(FilesBelow(drive.Path("SMALL")), (std::map<std::string, std::string>{{"WELCOME.ans", "the old screen"}}));
}

}  // namespace
}  // namespace skorvel::testing
