// Text files on a temporary drive: line reading, end of file, the probe, deletion and the open modes.
#include "text/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dos/failure.h"
#include "dos/run_drives.h"
#include "support/failure_of.h"
#include "support/mapped_drive.h"
#include "support/temp_mount.h"

namespace skorvel {
namespace {

using testing::FailureMessageOf;
using testing::MappedDrive;

// Whole, as the control file is read: the files of these tests are small.
constexpr ReadLimit kWholeFile{1u << 20, false};

// Builds a string from character codes. Taking int lets letters, control codes and codes above 127
// stand in one list, and a NUL in the middle is kept, where a string made from a plain literal
// would end at it.
std::string Bytes(std::initializer_list<int> codes) {
  std::string bytes;
  for (const int code : codes) bytes += static_cast<char>(code);
  return bytes;
}

// Every line of the file, read until end of file says yes.
std::vector<std::string> ReadAllLines(dos::RunDrives& drives, std::string_view name, LineEnds ends = LineEnds::kDos) {
  // AtEnd is asked before each read, so a file without data gives no lines at all rather than one
  // empty line.
  TextFile file = TextFile::OpenForReading(drives, name, kWholeFile);
  std::vector<std::string> lines;
  while (!file.AtEnd()) lines.push_back(file.ReadLine(ends));
  return lines;
}


constexpr int CR = 13, LF = 10, NUL = 0, CTRL_Z = 26;

// Each case goes through a real file on a drive of its own, so that the open, the reading to the
// limit, the Ctrl-Z cut and the line splitting are tested together.
TEST(TextFile, ReadsLinesByTheDosRules) {
  struct Case {
    const char* label;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // The case with NUL and LF after the first line makes the reader look for a CR again: the one at
  // offset 1 ends "A", the next one ends the line that holds B, LF and C, and the last line has
  // none, so it ends with the data.
  const Case cases[] = {
      {"CR LF, last line without line end", Bytes({'A', CR, LF, 'B'}), {"A", "B"}},
      {"lone CR", Bytes({'A', CR, 'B', CR}), {"A", "B"}},
      {"CR, CR LF: two empty lines", Bytes({CR, CR, LF}), {"", ""}},
      {"lone LF stays in the line", Bytes({'A', LF, 'B', CR, LF}), {Bytes({'A', LF, 'B'})}},
      {"LF CR: the CR stays too", Bytes({'A', LF, CR, 'B', CR, LF}), {Bytes({'A', LF, CR, 'B'})}},
      {"LF at the very end", Bytes({'A', LF}), {Bytes({'A', LF})}},
      {"CR LF LF: the second LF begins the next line", Bytes({'A', CR, LF, LF, 'B'}), {"A", Bytes({LF, 'B'})}},
      {"NUL dropped", Bytes({'A', NUL, 'B', CR, LF}), {"AB"}},
      {"NUL and LF in lines after the first", Bytes({'A', CR, 'B', NUL, LF, 'C', CR, NUL, 'D'}), {"A", Bytes({'B', LF, 'C'}), "D"}},
      {"a line of NULs is empty", Bytes({NUL, NUL, CR, LF, 'C'}), {"", "C"}},
      {"Ctrl-Z ends the data", Bytes({'A', CR, LF, CTRL_Z, 'B', CR, LF}), {"A"}},
      {"Ctrl-Z inside a line", Bytes({'A', 'B', CTRL_Z, 'C'}), {"AB"}},
      {"Ctrl-Z first", Bytes({CTRL_Z, 'A'}), {}},
      {"empty file", "", {}},
      {"bytes 128 to 255 as they are", Bytes({0xB0, 0xDB, 0xFF, CR, LF}), {Bytes({0xB0, 0xDB, 0xFF})}},
  };
  for (const Case& c : cases) {
    MappedDrive drive;
    dos::RunDrives& drives = drive.Drives();
    drive.Write("T.TXT", c.bytes);
    EXPECT_EQ(ReadAllLines(drives, "C:\\T.TXT"), c.lines) << c.label;
  }
}

// A reader of many lines gives the same string each time: each line replaces the one before.
TEST(TextFile, ReadsLinesIntoOneString) {
  MappedDrive drive;
  dos::RunDrives& drives = drive.Drives();
  // The lines get shorter, from six characters to one to none, so any bytes kept from the line
  // before would show in the result.
  drive.Write("T.TXT", Bytes({'L', 'O', 'N', 'G', 'E', 'R', CR, LF, 'A', CR, LF, CR, LF}));
  TextFile file = TextFile::OpenForReading(drives, "C:\\T.TXT", kWholeFile);
  // The string starts with text in it, to show that the first read replaces its content too.
  std::string line = "left over";
  std::vector<std::string> lines;
  while (!file.AtEnd()) {
    file.ReadLineInto(line);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"LONGER", "A", ""}));
}

// The control file's rule: a Linux editor's LF ends a line as CR LF and CR do; the rest as above.
TEST(TextFile, ReadsLinesEndedByAnyLineEnd) {
  struct Case {
    const char* label;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // The case with LFs before the first CR holds the CR at offset 6, found once and kept while
  // lines end at offsets 1 and 3. The reader must stop at those nearer LFs, drop the NUL at 4, and
  // use the CR for "C". In LF CR the LF ends "A" and the CR then ends an empty line, where the DOS
  // rule keeps both in the line.
  const Case cases[] = {
      {"LF alone", Bytes({'A', LF, 'B', LF}), {"A", "B"}},
      {"CR LF is one line end", Bytes({'A', CR, LF, 'B'}), {"A", "B"}},
      {"CR alone", Bytes({'A', CR, 'B', CR}), {"A", "B"}},
      {"LF CR: two line ends", Bytes({'A', LF, CR, 'B'}), {"A", "", "B"}},
      {"LF LF: an empty line", Bytes({'A', LF, LF, 'B'}), {"A", "", "B"}},
      {"mixed in one file", Bytes({'A', LF, 'B', CR, 'C', CR, LF, 'D'}), {"A", "B", "C", "D"}},
      {"lines of LF before the first CR", Bytes({'A', LF, 'B', LF, NUL, 'C', CR, 'D'}), {"A", "B", "C", "D"}},
      {"NUL dropped", Bytes({'A', NUL, 'B', LF}), {"AB"}},
      {"Ctrl-Z ends the data", Bytes({'A', LF, CTRL_Z, 'B', LF}), {"A"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    MappedDrive drive;
    dos::RunDrives& drives = drive.Drives();
    drive.Write("T.TXT", c.bytes);
    EXPECT_EQ(ReadAllLines(drives, "C:\\T.TXT", LineEnds::kAny), c.lines) << c.label;
  }
}

TEST(TextFile, LongLineHasNoLimitBelowTheTextLimit) {
  MappedDrive drive;
  dos::RunDrives& drives = drive.Drives();
  // With its line end the file has 32,769 bytes, so it arrives within the first 64 KiB piece; the
  // growing reads are covered by the limit test below.
  drive.Write("LONG.TXT", std::string(32767, 'x') + "\r\n");
  EXPECT_EQ(ReadAllLines(drives, "LONG.TXT"), std::vector<std::string>{std::string(32767, 'x')});
}

TEST(TextFile, EndOfFileConsumesNothingAndReadingPastItFails) {
  MappedDrive drive;
  dos::RunDrives& drives = drive.Drives();
  drive.Write("T.TXT", "A\r\n");
  TextFile file = TextFile::OpenForReading(drives, "T.TXT", kWholeFile);
  EXPECT_FALSE(file.AtEnd());
  // Asked twice on purpose: if the question consumed anything, the ReadLine after it would not
  // give the whole "A".
  EXPECT_FALSE(file.AtEnd());
  EXPECT_EQ(file.ReadLine(), "A");
  // The CR LF went with the line it ended, so no empty line follows it.
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(FailureMessageOf([&] { file.ReadLine(); }), "Input past end of file");

  drive.Write("EMPTY.TXT", "");
  TextFile empty = TextFile::OpenForReading(drives, "EMPTY.TXT", kWholeFile);
  EXPECT_TRUE(empty.AtEnd());
  // A file without data fails at the first read; it does not give an empty line.
  EXPECT_EQ(FailureMessageOf([&] { empty.ReadLine(); }), "Input past end of file");
}

// A reader takes in what its job needs: a whole file to its limit, or only its first bytes.
TEST(TextFile, ReadsToItsLimitAndNoFurther) {
  struct LimitCase {
    const char* label;
    std::size_t fileSize;
    ReadLimit limit;
    std::optional<std::size_t> dataRead;  // none: "Out of memory" at the reading
  };
  // 300,000 bytes do not fit in the first piece of 65,536, so these cases run the growing reads.
  // Under the limit of 200,000 the pieces are 65,536, 65,536 and 68,929, which make 200,001 bytes:
  // one over the limit, enough to fail without reading the rest.
  const LimitCase cases[] = {
      {"whole, up to its limit", 100, {100, false}, 100},
      {"whole, a byte over its limit", 101, {100, false}, std::nullopt},
      {"whole, over many reads", 300'000, {1u << 20, false}, 300'000},
      {"whole, many reads over its limit", 300'000, {200'000, false}, std::nullopt},
      {"the first byte only", 300'000, kFirstByteOnly, 1},
      {"the first byte of an empty file", 0, kFirstByteOnly, 0},
  };
  for (const LimitCase& c : cases) {
    MappedDrive drive;
    dos::RunDrives& drives = drive.Drives();
    drive.Write("T.TXT", std::string(c.fileSize, 'x'));
    // The open is inside the lambda because the limit fails there, before a TextFile exists. For
    // those cases the count below is not reached, and the checks after the lambda decide.
    const std::optional<dos::Failure> failure = testing::FailureOf([&] {
      TextFile file = TextFile::OpenForReading(drives, "T.TXT", c.limit);
      std::size_t data = 0;
      // Counts bytes rather than lines, since the data has no line end and would be a single line
      // of whatever size was read.
      for (; !file.AtEnd(); ++data) file.TakeByte();
      EXPECT_EQ(data, c.dataRead) << c.label;
    });
    if (c.dataRead) {
      EXPECT_FALSE(failure.has_value()) << c.label;
    } else {
      ASSERT_TRUE(failure.has_value()) << c.label;
      EXPECT_EQ(dos::MessageOf(failure->code), "Out of memory") << c.label;
      // The place carries the name as the caller gave it, without a drive or a host path.
      EXPECT_EQ(failure->place, "LINE INPUT T.TXT") << c.label;
    }
  }
}

TEST(TextFile, ByteAccessStopsAtTheEndOfTheData) {
  // In memory the same cut applies: of the four bytes, Ctrl-Z and the B after it are gone before
  // the first read.
  TextFile file = TextFile::OverBytes(Bytes({'A', NUL, CTRL_Z, 'B'}), "MEM");
  EXPECT_EQ(file.PeekByte(), 'A');
  EXPECT_EQ(file.TakeByte(), 'A');
  // Byte access hands out the NUL that ReadLine would drop, so a reader with its own rules sees
  // it.
  EXPECT_EQ(file.TakeByte(), '\0');
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(FailureMessageOf([&] { file.PeekByte(); }), "Input past end of file");
  // The peek that failed just before changes nothing, and the take fails in the same way.
  EXPECT_EQ(FailureMessageOf([&] { file.TakeByte(); }), "Input past end of file");
}

TEST(TextFile, OpenModes) {
  MappedDrive drive;
  dos::RunDrives& drives = drive.Drives();
  drive.Write("OLD.TXT", "old\r\n");

  // The name is given in lower case while the file is OLD.TXT; the text must land in that file and
  // not in a second one beside it.
  dos::HostFile appended = dos::HostFile::Open(drives, "old.txt", dos::OpenMode::kAppend);
  appended.Write("more");
  appended.Write("\r\n");
  appended.Close();
  EXPECT_EQ(drive.Read("OLD.TXT"), "old\r\nmore\r\n");

  // Opening for append makes a missing file, even when nothing is written to it.
  dos::HostFile::Open(drives, "NEW.TXT", dos::OpenMode::kAppend).Close();
  EXPECT_EQ(drive.Read("NEW.TXT"), "");  // nothing is added at the end of a file

  // Writing empties the file first, as a redirection's target is made.
  dos::HostFile written = dos::HostFile::Open(drives, "OLD.TXT", dos::OpenMode::kWrite);
  // The new content is 3 bytes and the old one was 11, so anything left of the old text would show
  // after it.
  written.Write("1");
  written.Write("\r\n");
  written.Close();
  written.Close();  // closing a closed file does nothing
  EXPECT_EQ(drive.Read("OLD.TXT"), "1\r\n");
}

TEST(TextFile, OpenFailures) {
  MappedDrive drive;
  dos::RunDrives& drives = drive.Drives();
  drive.Write("RO.TXT", "x");
  drive.Chmod("RO.TXT", 0444);
  drive.MakeDir("DIR");
  drive.MakeDir("RODIR");
  drive.Chmod("RODIR", 0555);
  // The opens are kept as functions so that one table can mix TextFile and HostFile calls. They
  // run in the loop below, after the files, directories and modes are in place.
  struct Case {
    const char* label;
    std::function<void()> open;
    const char* message;
  };
  // The message depends on which part of the name is at fault. A missing last part is "File not
  // found", a missing directory or a file used as one is "Path not found", and something that is
  // there but may not be used so is "Path/File access error".
  const Case cases[] = {
      {"read a missing file", [&] { TextFile::OpenForReading(drives, "MISSING.TXT", kWholeFile); }, "File not found"},
      {"read in a missing directory", [&] { TextFile::OpenForReading(drives, "NODIR\\X.TXT", kWholeFile); }, "Path not found"},
      {"read below a file", [&] { TextFile::OpenForReading(drives, "RO.TXT\\X.TXT", kWholeFile); }, "Path not found"},
      {"append in a missing directory", [&] { dos::HostFile::Open(drives, "NODIR\\X.TXT", dos::OpenMode::kAppend); }, "Path not found"},
      {"append to a read-only file", [&] { dos::HostFile::Open(drives, "RO.TXT", dos::OpenMode::kAppend); }, "Path/File access error"},
      {"write a read-only file", [&] { dos::HostFile::Open(drives, "ro.txt", dos::OpenMode::kWrite); }, "Path/File access error"},
      {"write a directory", [&] { dos::HostFile::Open(drives, "DIR", dos::OpenMode::kWrite); }, "Path/File access error"},
      {"append to a directory", [&] { dos::HostFile::Open(drives, "DIR", dos::OpenMode::kAppend); }, "Path/File access error"},
      {"read a directory", [&] { TextFile::OpenForReading(drives, "DIR", kWholeFile); }, "Path/File access error"},
      {"create in a read-only directory", [&] { dos::HostFile::Open(drives, "RODIR\\X.TXT", dos::OpenMode::kWrite); }, "Path/File access error"},
      {"a bad character", [&] { TextFile::OpenForReading(drives, "A+B.TXT", kWholeFile); }, "Bad file name"},
  };
  for (const Case& c : cases) EXPECT_EQ(FailureMessageOf(c.open), c.message) << c.label;
  // The refused create must not leave an empty file behind.
  EXPECT_FALSE(drive.Exists("RODIR/X.TXT"));
}

TEST(TextFile, WritingToAFullDiskFails) {
  MappedDrive drive;
  dos::RunDrives& drives = drive.Drives();
  drive.MakeDir("SMALL");
  // Declared after the drive, so it is destroyed before it, while the directory it is mounted on
  // still belongs to a live drive.
  const testing::TempMount mount(drive.Path("SMALL"), "tmpfs", "size=4k");
  // Mounting takes rights that the account running the tests may lack, so the test is skipped
  // there instead of failing.
  if (!mount.Mounted()) GTEST_SKIP() << "no file system could be mounted here (errno " << mount.Error() << ")";
  // These 4,096 bytes use up the whole 4k of the file system.
  drive.Write("SMALL/FILLED", std::string(4096, 'x'));
  // The open still succeeds, as a new empty file needs no room for data; the first byte written is
  // what fails.
  dos::HostFile full = dos::HostFile::Open(drives, "SMALL\\FULL", dos::OpenMode::kAppend);
  EXPECT_EQ(FailureMessageOf([&] { full.Write("1"); }), "Disk full");
  EXPECT_EQ(FailureMessageOf([&] { full.Write("\r\n"); }), "Disk full");
}

// A device is never written, not even the host's always-full one.
TEST(TextFile, ADeviceIsNeverWritten) {
  MappedDrive drive;
  dos::RunDrives& drives = drive.Drives();
  dos::DriveMap map = drives.map;
  // Index 3 is drive D, as the names below show, so D:\FULL stands for /dev/full and D:\NULL for
  // /dev/null.
  map.roots[3] = "/dev";
  dos::UseMap(drives, map);
  // On Linux /dev/full can be opened and fails at the write. Here no write is made, so the failure
  // must come from the open itself.
  EXPECT_EQ(FailureMessageOf([&] { dos::HostFile::Open(drives, "D:\\FULL", dos::OpenMode::kAppend); }), "Path/File access error");
  // /dev/null would accept any write, so the refusal cannot come from the device.
  EXPECT_EQ(FailureMessageOf([&] { dos::HostFile::Open(drives, "D:\\NULL", dos::OpenMode::kWrite); }), "Path/File access error");
}

TEST(TextFile, AWriteProtectedDiskRefusesWithPermissionDenied) {
  MappedDrive drive;
  dos::RunDrives& drives = drive.Drives();
  drive.MakeDir("FLOPPY");
  // Mode 0777 lets everyone write as far as permission bits go, so the refusal comes from the
  // read-only mount alone. That is why the message differs from the one for a read-only directory.
  const testing::TempMount mount(drive.Path("FLOPPY"), "tmpfs", "ro,mode=0777");
  if (!mount.Mounted()) GTEST_SKIP() << "no file system could be mounted here (errno " << mount.Error() << ")";
  EXPECT_EQ(FailureMessageOf([&] { dos::HostFile::Open(drives, "FLOPPY\\NEW.TXT", dos::OpenMode::kWrite); }), "Permission denied");
  // The file is missing in all three reads that follow, and each answers in its own way: FileProbe
  // fails because the file could not be made, ProbeIfPresent finds nothing and does not fail, and
  // a plain open reports the missing file.
  EXPECT_EQ(FailureMessageOf([&] { FileProbe(drives, "FLOPPY\\SKORVEL.CTL", kWholeFile); }), "Permission denied");
  EXPECT_EQ(FailureMessageOf([&] { ProbeIfPresent(drives, "FLOPPY\\SKORVEL.CTL", kWholeFile); }), "no failure");
  EXPECT_EQ(FailureMessageOf([&] { TextFile::OpenForReading(drives, "FLOPPY\\NEW.TXT", kWholeFile); }), "File not found");
}

// An optional file as a probe finds it: there or not, its bytes, and whether it counts as empty.
struct ProbeCase {
  const char* label;
  // Looked at by the FileProbe test; the ProbeIfPresent test writes the file in every case.
  bool exists;
  std::string bytes;
  bool empty;
};

TEST(FileProbe, CasesOfTheOptionalFile) {
  // Empty means no data bytes, not no text: a lone CR LF is data, and reading it gives one empty
  // line, while a lone Ctrl-Z leaves nothing after the cut.
  const ProbeCase cases[] = {
      {"missing: empty, and nothing made", false, "", true},
      {"empty", true, "", true},
      {"CR LF only: not empty", true, "\r\n", false},
      {"one Ctrl-Z: empty", true, Bytes({CTRL_Z}), true},
      {"data", true, "LOGO,WELCOME\r\n", false},
  };
  for (const ProbeCase& c : cases) {
    MappedDrive drive;
    dos::RunDrives& drives = drive.Drives();
    if (c.exists) drive.Write("skorvel.ctl", c.bytes);
    {
      // The block ends the life of the probe, and of the file it holds, before the drive is looked
      // at. The name differs in case from the file on disk and must still find it.
      ProbedFile probed = FileProbe(drives, "skorvel.CTL", kWholeFile);
      EXPECT_EQ(probed.empty, c.empty) << c.label;
      if (!c.empty) {
        // The expected line is the part before the CR: "LOGO,WELCOME" for the data case and an
        // empty string for the lone CR LF.
        EXPECT_EQ(probed.file.ReadLine(), c.bytes.substr(0, c.bytes.find('\r'))) << c.label;
      }
    }
    // An existing file is left byte for byte, with no second file in another case; for a
    // missing one nothing is made.
    if (!c.exists) {
      EXPECT_EQ(drive.Files(), (std::map<std::string, std::string>{})) << c.label;
      continue;
    }
    ASSERT_TRUE(drive.Exists("skorvel.ctl")) << c.label;
    EXPECT_EQ(drive.Read("skorvel.ctl"), c.bytes) << c.label;
    EXPECT_FALSE(drive.Exists("SKORVEL.CTL")) << c.label;
  }
}

TEST(FileProbe, ReadsAnExistingReadOnlyFileWithoutWriteAccess) {
  MappedDrive drive;
  dos::RunDrives& drives = drive.Drives();
  drive.MakeDir("RA");
  drive.Write("RA/CONFIG.RA", "site");
  // The modes are set after the file is written, the directory's last, since a read-only directory
  // would refuse the new file.
  drive.Chmod("RA/CONFIG.RA", 0444);
  drive.Chmod("RA", 0555);
  ProbedFile probed = FileProbe(drives, "C:\\RA\\CONFIG.RA", kWholeFile);
  EXPECT_FALSE(probed.empty);
  // The file has no line end, so the line ends with the data.
  EXPECT_EQ(probed.file.ReadLine(), "site");
}

// Also where nothing is made: a missing file that could not be made, and a directory or FIFO
// at the name, which is never read nor waited on.
TEST(FileProbe, FailsAsTheOpenForAppendingWhereTheFileIsMissing) {
  MappedDrive drive;
  dos::RunDrives& drives = drive.Drives();
  drive.MakeDir("RODIR");
  drive.Chmod("RODIR", 0555);
  drive.MakeDir("SUB");
  // Nothing writes to this FIFO, so a plain blocking open for reading would wait and hang the
  // test.
  ASSERT_EQ(mkfifo(drive.Path("PIPE").c_str(), 0600), 0);
  // The directory exists but takes no new file, so the missing file could not be made and the
  // probe fails, although it would not have made one.
  EXPECT_EQ(FailureMessageOf([&] { FileProbe(drives, "RODIR\\X.CTL", kWholeFile); }), "Path/File access error");
  EXPECT_EQ(FailureMessageOf([&] { FileProbe(drives, "PIPE", kWholeFile); }), "Path/File access error");
  EXPECT_EQ(FailureMessageOf([&] { FileProbe(drives, "NODIR\\X.CTL", kWholeFile); }), "Path not found");
  EXPECT_EQ(FailureMessageOf([&] { FileProbe(drives, "SUB", kWholeFile); }), "Path/File access error");
  EXPECT_EQ(FailureMessageOf([&] { FileProbe(drives, "X|.CTL", kWholeFile); }), "Bad file name");
}

TEST(ProbeIfPresent, CasesOfTheOptionalFileThatCreateNothing) {
  const ProbeCase cases[] = {
      {"empty", true, "", true},
      {"one Ctrl-Z: empty", true, Bytes({CTRL_Z}), true},
      {"data", true, "screen\r\n", false},
  };
  for (const ProbeCase& c : cases) {
    MappedDrive drive;
    dos::RunDrives& drives = drive.Drives();
    drive.Write("LOGO2.asc", c.bytes);
    // Both parts of the name differ in case from LOGO2.asc, and the file must be found all the
    // same.
    std::optional<ProbedFile> probed = ProbeIfPresent(drives, "logo2.ASC", kWholeFile);
    ASSERT_TRUE(probed.has_value()) << c.label;
    EXPECT_EQ(probed->empty, c.empty) << c.label;
    if (!c.empty) {
      EXPECT_EQ(probed->file.ReadLine(), "screen") << c.label;
    }
  }
  MappedDrive drive;
  dos::RunDrives& drives = drive.Drives();
  drive.MakeDir("SUB");
  EXPECT_FALSE(ProbeIfPresent(drives, "LOGO3.ASC", kWholeFile).has_value());
  // The directory SUB is already there, so Files() is expected to leave directories out.
  EXPECT_EQ(drive.Files(), (std::map<std::string, std::string>{})) << "a probe of a missing file leaves none";
  ASSERT_EQ(mkfifo(drive.Path("LOGO4.asc").c_str(), 0600), 0);
  // Unlike FileProbe, which fails on a FIFO, this probe opens with NotPlain::kMissing and so gives
  // none.
  EXPECT_FALSE(ProbeIfPresent(drives, "LOGO4.ASC", kWholeFile).has_value()) << "a FIFO is never read nor waited on";
  // Only the file itself may be missing: a missing directory is still a failure, and so is a
  // directory at the name.
  EXPECT_EQ(FailureMessageOf([&] { ProbeIfPresent(drives, "NODIR\\LOGO3.ASC", kWholeFile); }), "Path not found");
  EXPECT_EQ(FailureMessageOf([&] { ProbeIfPresent(drives, "SUB", kWholeFile); }), "Path/File access error");
}

TEST(DeleteIfPresent, LeavesNoFileWhetherOrNotOneExisted) {
  for (const bool existed : {false, true}) {
    MappedDrive drive;
    dos::RunDrives& drives = drive.Drives();
    if (existed) drive.Write("LOGO3.asc", "");
    EXPECT_EQ(FailureMessageOf([&] { DeleteIfPresent(drives, "LOGO3.ASC"); }), "no failure") << existed;
    // Both spellings are checked, so that neither the old file nor a new one in the case of the
    // given name may remain.
    EXPECT_FALSE(drive.Exists("LOGO3.asc")) << existed;
    EXPECT_FALSE(drive.Exists("LOGO3.ASC")) << existed;
  }
}

TEST(DeleteIfPresent, FailsAsDeleteFileOtherwise) {
  MappedDrive drive;
  dos::RunDrives& drives = drive.Drives();
  drive.Write("RO.ASC", "");
  // On Linux the right to delete comes from the directory and not from the file's own mode, so
  // refusing a read-only file is a rule the code has to apply itself.
  drive.Chmod("RO.ASC", 0444);
  drive.MakeDir("DIR");
  EXPECT_EQ(FailureMessageOf([&] { DeleteIfPresent(drives, "RO.ASC"); }), "Path/File access error");
  EXPECT_TRUE(drive.Exists("RO.ASC"));
  EXPECT_EQ(FailureMessageOf([&] { DeleteIfPresent(drives, "DIR"); }), "Path/File access error");
  EXPECT_EQ(FailureMessageOf([&] { DeleteIfPresent(drives, "NODIR\\X.ASC"); }), "Path not found");
}

TEST(DeleteFile, Cases) {
  // WORK is the current directory here: plain names such as RO.LAX are looked up in it, while
  // \RODIR\IN.LAX starts at the root of the drive.
  MappedDrive drive("WORK");
  dos::RunDrives& drives = drive.Drives();
  drive.Write("WORK/x3.lax", "listing");
  drive.Write("WORK/RO.LAX", "x");
  drive.Chmod("WORK/RO.LAX", 0444);
  drive.MakeDir("WORK/DIR");
  drive.MakeDir("RODIR");
  drive.Write("RODIR/IN.LAX", "x");
  drive.Chmod("RODIR", 0555);
  struct Case {
    const char* label;
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"missing", "MISSING.LAX", "File not found"},
      {"in a missing directory", "NODIR\\X.LAX", "Path not found"},
      {"read-only", "RO.LAX", "Path/File access error"},
      {"a directory", "DIR", "Path/File access error"},
      {"in a read-only directory", "\\RODIR\\IN.LAX", "Path/File access error"},
      {"a bad character", "X;.LAX", "Bad file name"},
  };
  // The namespace is spelled out because `drives` has a type from dos, so an unqualified call
  // would bring dos::DeleteFile into the lookup as well.
  for (const Case& c : cases) EXPECT_EQ(FailureMessageOf([&] { skorvel::DeleteFile(drives, c.name); }), c.message) << c.label;
  skorvel::DeleteFile(drives, "X3.LAX");
  EXPECT_FALSE(drive.Exists("WORK/x3.lax"));
  // The files whose deletion was refused above must still be there.
  EXPECT_TRUE(drive.Exists("WORK/RO.LAX"));
  EXPECT_TRUE(drive.Exists("RODIR/IN.LAX"));
}

}  // namespace
}  // namespace skorvel
