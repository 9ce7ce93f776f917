// DOS names on a temporary drive: letter case, drives, relative and absolute names, the character rule.
#include "dos/dos_name.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "dos/failure.h"
#include "dos/run_drives.h"
#include "support/failure_of.h"
#include "support/mapped_drive.h"

namespace dos {
namespace {

using skorvel::testing::MappedDrive;
using skorvel::testing::TempDrive;

class DosNameTest : public ::testing::Test {
 protected:
  DosNameTest() : drive_("WORK/SUB") {
    drive_.Write("RA/Txt/logo1.ANS", "1");
    drive_.Write("RA/Txt/LOGO2.ANS", "2");
    drive_.Write("RA/Txt/logo2.ans", "2");
    drive_.Write("RA/Txt/Logo3.Ans", "3");
    drive_.Write("RA/Txt/lOGO3.ANS", "3");
    drive_.Write("RA/Txt/LOGo3.ans", "3");
    drive_.Write("WORK/x3.LAX", "");
    drive_.Write("WORK/sub/F.TXT", "");
    drive_.Write("LOCKED/Inner.txt", "");
    drive_.Chmod("LOCKED", 0111);
    drive_.Write("a very long host name.extension", "");
    DriveMap map = drives_.map;
    map.roots[3] = other_.Root();  // drive D
    map.currentDir = "WORK";
    UseMap(drives_, map);
  }

  std::string C(const std::string& below) const { return drive_.Path(below); }
  std::string D(const std::string& below) const { return other_.Path(below); }
  std::string FailureOf(std::string_view name) {
    return skorvel::testing::FailureMessageOf([&] { Resolve(drives_, name, "TEST"); });
  }

  MappedDrive drive_;
  TempDrive other_;
  RunDrives& drives_ = drive_.Drives();
};

TEST_F(DosNameTest, Resolves) {
  struct Case {
    const char* label;
    const char* name;
    std::string host;
  };
  const Case cases[] = {
      {"every part matched without regard to case", "c:\\ra\\txt\\LOGO1.ans", C("RA/Txt/logo1.ANS")},
      {"case twins: the first in byte order", "C:\\RA\\TXT\\Logo2.ANS", C("RA/Txt/LOGO2.ANS")},
      {"even where the other is written exactly", "C:\\RA\\TXT\\logo2.ans", C("RA/Txt/LOGO2.ANS")},
      {"first of three in byte order", "C:\\RA\\TXT\\LOGO3.ANS", C("RA/Txt/LOGo3.ans")},
      {"first of three, the last written exactly", "C:\\RA\\TXT\\lOGO3.ANS", C("RA/Txt/LOGo3.ans")},
      {"twin directories: the first, though only the other holds the file", "sub\\f.txt", C("WORK/SUB/F.TXT")},
      {"a directory that may be searched but not read: the name as written", "\\LOCKED\\Inner.txt",
       C("LOCKED/Inner.txt")},
      {"relative to the current directory", "X3.LAX", C("WORK/x3.LAX")},
      {"relative, with the drive", "C:x3.lax", C("WORK/x3.LAX")},
      {"absolute on the current drive", "\\RA", C("RA")},
      {"forward slashes as separators", "/ra/TXT/logo1.ans", C("RA/Txt/logo1.ANS")},
      {"a missing name is upper-cased, as DOS stores it", "New.Txt", C("WORK/NEW.TXT")},
      {"and so are the parts after it", "New\\Sub\\File.Txt", C("WORK/NEW/SUB/FILE.TXT")},
      {"a missing name in a directory spelled in small letters", "\\ra\\txt\\Logo9.ans", C("RA/Txt/LOGO9.ANS")},
      {"dot", ".\\X3.LAX", C("WORK/x3.LAX")},
      {"dot dot", "..\\RA\\TXT", C("RA/Txt")},
      {"dot dot at the root stays there", "\\..\\..\\RA", C("RA")},
      {"dot dot after a missing part", "\\NOPE\\..\\RA", C("RA")},
      {"empty parts are skipped", "C:\\\\RA\\\\TXT\\", C("RA/Txt")},
      {"the current directory itself", "C:", C("WORK")},
      {"the root", "C:\\", C("")},
      {"no 8-plus-3 limit", "\\A VERY LONG HOST NAME.EXTENSION", C("a very long host name.extension")},
      {"another drive: relative names start at its root", "d:FILE.TXT", D("FILE.TXT")},
      {"another drive, absolute", "D:\\SUB\\FILE.TXT", D("SUB/FILE.TXT")},
  };
  for (const Case& c : cases) EXPECT_EQ(HostPath(drives_, c.name, "TEST"), c.host) << c.label << ": " << c.name;
}

// Names resolved one after another in one directory: a change this process makes above the
// directory shows in the next name, one in the directory itself leaves the path as it was.
TEST_F(DosNameTest, ChangesAboveADirectoryShowInTheNextName) {
  EXPECT_EQ(HostPath(drives_, "C:\\RA\\TXT\\LOGO1.ANS", "TEST"), C("RA/Txt/logo1.ANS"));
  EXPECT_EQ(HostPath(drives_, "C:\\RA\\TXT", "TEST"), C("RA/Txt"));
  EXPECT_EQ(HostPath(drives_, "C:\\RA\\new.txt", "TEST"), C("RA/NEW.TXT"));
  ::close(drives_.directories.Open(C("RA/Txt/LOGO7.ANS"), O_CREAT | O_WRONLY | O_EXCL, 0644));
  EXPECT_EQ(HostPath(drives_, "C:\\RA\\TXT\\logo7.ans", "TEST"), C("RA/Txt/LOGO7.ANS"));
  // A file "RA" sorts before the directory "ra" of the other drive: DOS takes it, and finds
  // nothing below it.
  other_.MakeDir("ra/txt");
  EXPECT_EQ(HostPath(drives_, "D:\\RA\\TXT\\X.ANS", "TEST"), D("ra/txt/X.ANS"));
  ::close(drives_.directories.Open(D("RA"), O_CREAT | O_WRONLY | O_EXCL, 0644));
  EXPECT_EQ(HostPath(drives_, "D:\\RA\\TXT\\X.ANS", "TEST"), D("RA/TXT/X.ANS"));
}

// Each name right after one written with the same directory, which a resolve takes from the
// one before: the name's own last part is read and checked as any other, and a relative
// directory is read from the current directory of the moment.
TEST_F(DosNameTest, ANameAfterOneInTheSameDirectory) {
  struct Case {
    const char* first;
    const char* then;
    std::string host;  // empty: "Bad file name"
  };
  const Case cases[] = {
      {"\\RA\\TXT\\LOGO1.ANS", "\\RA\\TXT\\logo3.ans", C("RA/Txt/LOGo3.ans")},
      {"\\RA\\TXT\\LOGO1.ANS", "\\RA\\TXT\\New.Ans", C("RA/Txt/NEW.ANS")},
      {"\\RA\\TXT\\LOGO1.ANS", "\\RA\\TXT\\..", C("RA")},
      {"\\RA\\TXT\\LOGO1.ANS", "\\RA\\TXT\\.", C("RA/Txt")},
      {"\\RA\\TXT\\LOGO1.ANS", "\\RA\\TXT\\", C("RA/Txt")},
      {"\\RA\\TXT\\LOGO1.ANS", "\\RA\\TXT\\A|B", ""},
      {"\\RA\\TXT\\LOGO1.ANS", "\\RA\\TXT\\A:B", ""},
      {"sub\\f.txt", "sub\\F.TXT", C("WORK/SUB/F.TXT")},
      {"C:x3.lax", "C:X3.LAX", C("WORK/x3.LAX")},
  };
  for (const Case& c : cases) {
    Resolve(drives_, c.first, "TEST");
    if (c.host.empty()) {
      EXPECT_EQ(FailureOf(c.then), "Bad file name") << c.first << ", then " << c.then;
    } else {
      EXPECT_EQ(HostPath(drives_, c.then, "TEST"), c.host) << c.first << ", then " << c.then;
    }
  }
  // The same text in another current directory names another directory.
  EXPECT_EQ(HostPath(drives_, "sub\\f.txt", "TEST"), C("WORK/SUB/F.TXT"));
  DriveMap map = drives_.map;
  map.currentDir = "";
  UseMap(drives_, map);
  EXPECT_EQ(HostPath(drives_, "sub\\f.txt", "TEST"), C("SUB/F.TXT"));
}

// The name as written, with no listing: each part as it stands, the current directory's as the
// host spells it. Written in capitals and there on the host so, it is what Resolve finds, also
// among case twins.
TEST_F(DosNameTest, AsWritten) {
  struct Case {
    const char* name;
    std::string written;
  };
  const Case cases[] = {
      {"c:\\ra\\txt\\LOGO1.ans", C("ra/txt/LOGO1.ans")},
      {"X3.LAX", C("WORK/X3.LAX")},
      {"..\\RA\\.\\Txt", C("RA/Txt")},
      {"\\..\\RA", C("RA")},
      {"C:\\", C("")},
      {"D:\\SUB\\FILE.TXT", D("SUB/FILE.TXT")},
  };
  for (const Case& c : cases) EXPECT_EQ(HostPathAsWritten(drives_.map, c.name, "TEST"), c.written) << c.name;
  drive_.Write("RA/TXT/LOGO2.ANS", "2");
  for (const char* name : {"\\RA\\TXT\\LOGO2.ANS", "C:\\RA\\TXT", "\\RA"}) {
    const std::string written = HostPathAsWritten(drives_.map, name, "TEST");
    EXPECT_EQ(::access(written.c_str(), F_OK), 0) << name;
    EXPECT_EQ(written, HostPath(drives_, name, "TEST")) << name;
  }
  EXPECT_EQ(skorvel::testing::FailureMessageOf([this] { HostPathAsWritten(drives_.map, "A|B", "TEST"); }),
            "Bad file name");
  EXPECT_EQ(skorvel::testing::FailureMessageOf([this] { HostPathAsWritten(drives_.map, "Q:X", "TEST"); }),
            "Path not found");
}

TEST_F(DosNameTest, DosSpellingUsesTheHostSpelling) {
  EXPECT_EQ(DosSpelling(Resolve(drives_, "c:\\ra\\txt\\logo1.ans", "TEST")), "C:\\RA\\Txt\\logo1.ANS");
  EXPECT_EQ(DosSpelling(Resolve(drives_, "x3.lax", "TEST")), "C:\\WORK\\x3.LAX");
  EXPECT_EQ(DosSpelling(Resolve(drives_, "D:", "TEST")), "D:\\");
}

TEST_F(DosNameTest, BadFileNames) {
  // The literals are split after \x01 and \x1f because B is a hex digit and would be read as part
  // of the escape. A colon is accepted only after one leading letter, and a bad part fails the
  // name even when ".." would drop it again.
  for (const char* name : {"A\"B", "A+B", "A,B", "A;B", "A<B", "A=B", "A>B", "A[B", "A]B", "A|B", "A\x01" "B",
                           "A\x1f" "B", "\\RA\\A\tB", "AB:C", "C:\\RA:\\X", "C:X:Y", ":X", "1:X", "", "\\OK\\B|D\\.."})
    EXPECT_EQ(FailureOf(name), "Bad file name") << '"' << name << '"';
  // Spaces, bytes above 0x7F and wildcards pass the rule; none of these names has to exist.
  for (const char* name : {"A B", "A-B_C.D!", "A~1.$$$", "\xe9t\xe9.txt", "*.ANS"})
    EXPECT_EQ(FailureOf(name), "no failure") << '"' << name << '"';
}

TEST_F(DosNameTest, UnmappedDrive) {
  // A letter without a root fails the same way for an absolute name, a relative one and a small
  // letter.
  EXPECT_EQ(FailureOf("Q:\\X.TXT"), "Path not found");
  EXPECT_EQ(FailureOf("q:X.TXT"), "Path not found");
}

// Two runs in one process, each on drives of its own: one DOS name resolves on each map to that
// run's host path (the directory one run kept for its next name is no other run's), and each
// run keeps its own listings, so that a file one makes shows to the other only as another
// program's does, once that one reads its directories again.
TEST(DosNameRuns, EachOnItsOwnDrives) {
  const MappedDrive first("WORK"), second;
  first.Write("RA/TXT/LOGO1.ANS", "1");
  second.Write("ra/txt/logo1.ans", "2");
  RunDrives& one = first.Drives();
  RunDrives& two = second.Drives();
  for (int turn = 0; turn < 2; ++turn) {
    EXPECT_EQ(HostPath(one, "C:\\RA\\TXT\\LOGO1.ANS", "TEST"), first.Path("RA/TXT/LOGO1.ANS")) << turn;
    EXPECT_EQ(HostPath(two, "C:\\RA\\TXT\\LOGO1.ANS", "TEST"), second.Path("ra/txt/logo1.ans")) << turn;
  }
  EXPECT_EQ(HostPath(one, "X3.LAX", "TEST"), first.Path("WORK/X3.LAX"));
  EXPECT_EQ(HostPath(two, "X3.LAX", "TEST"), second.Path("X3.LAX"));

  RunDrives beside;
  UseMap(beside, one.map);
  EXPECT_FALSE(Resolve(one, "\\RA\\TXT\\NEW.ANS", "TEST").found);
  EXPECT_FALSE(Resolve(beside, "\\RA\\TXT\\NEW.ANS", "TEST").found);
  ::close(one.directories.Open(first.Path("RA/TXT/NEW.ANS"), O_CREAT | O_WRONLY | O_EXCL, 0644));
  EXPECT_TRUE(Resolve(one, "\\RA\\TXT\\NEW.ANS", "TEST").found);
  EXPECT_FALSE(Resolve(beside, "\\RA\\TXT\\NEW.ANS", "TEST").found);
  beside.directories.Forget();
  EXPECT_TRUE(Resolve(beside, "\\RA\\TXT\\NEW.ANS", "TEST").found);
}

TEST(DosNameRule, ForbiddenCharacters) {
  EXPECT_TRUE(HasForbiddenCharacter("A|B"));
  // Built with an explicit length, since a plain literal would end at the null and give an empty
  // string.
  EXPECT_TRUE(HasForbiddenCharacter(std::string(1, '\0')));
  // The colon and the backslash are not forbidden here, so a whole path passes; a misplaced colon
  // is refused when the name is resolved.
  EXPECT_FALSE(HasForbiddenCharacter("C:\\RA\\TXT\\LOGO1.ANS"));
  EXPECT_TRUE(EqualIgnoringCase("Logo1.ans", "LOGO1.ANS"));
  EXPECT_FALSE(EqualIgnoringCase("\xe9", "\xc9"));  // only a to z fold
  EXPECT_FALSE(EqualIgnoringCase("LOGO", "LOGO1"));
}

}  // namespace
}  // namespace dos
