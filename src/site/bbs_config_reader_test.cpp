// The CONFIG.RA reader on a temporary drive: fields by position, drive completion, refused directories.
#include "site/bbs_config_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/failure.h"
#include "support/failure_of.h"
#include "support/mapped_drive.h"
#include "support/site_fixture.h"

namespace skorvel {
namespace {

using testing::ConfigRaFields;
using testing::MakeConfigRa;

// Runs ReadBbsConfiguration against CONFIG.RA images written to a temporary drive and compares the
// site details and the text directory it leaves in the context. Each test writes the file first,
// then makes a context and sets its bbsDirectory before the call, because both the file's name and
// the drive put before the text directory come from it. The drive belongs to the fixture, so each
// test starts with an empty one. Refused directories are seen as a dos::Failure, caught by
// FailureOf.
class BbsConfigReaderTest : public ::testing::Test {
 protected:
  testing::MappedDrive drive_;
};

struct Case {
  const char* label;
  std::string bytes;
  // Used twice by the reader: to find the file, and for the first two characters it lends to a
  // text directory without a drive.
  std::string bbsDirectory;
  SiteInfo site;
  std::string textPath;
};

// Takes its own copy, so the caller's image stays as it was; the offset must lie inside it, since
// operator[] does not check.
std::string WithByte(std::string bytes, std::size_t offset, char value) {
  bytes[offset] = value;
  return bytes;
}

TEST_F(BbsConfigReaderTest, FieldsByPosition) {
  const std::string full = MakeConfigRa({});
  // The location's characters begin at offset 2504, so the cut leaves 5 of its 20 L's while its
  // length still says 20: the other 15 must come back as code 0.
  const std::string locationAtEnd = MakeConfigRa({"Sys", "Op", std::string(20, 'L'), "C:\\T\\"}).substr(0, 2504 + 5);
  // Strings with a NUL inside carry their length, since a plain literal would end there, and
  // "A\x1A" "B" is split because \x1AB would be read as one hex number. Without a colon in second
  // place the directory gets the first two characters of bbsDirectory, whatever they are: "C:"
  // before "TXT\" gives "C:TXT\", but "\R" from "\RA" gives "\RTXT\".
  const std::vector<Case> cases = {
      {"all four fields", full, "C:\\RA", {"Test Site BBS", "Test Sysop", "Testville"}, "C:\\RA\\TXT\\"},
      {"100 bytes: four empty values", std::string(100, 'x'), "C:\\RA", {}, "C:"},
      {"characters past the end read as code 0", locationAtEnd, "C:\\RA",
       {"Sys", "Op", "LLLLL" + std::string(15, '\0')}, "C:\\T\\"},
      {"empty location, later fields as usual", MakeConfigRa({"Sys", "Op", "", "C:\\T\\"}), "C:\\RA",
       {"Sys", "Op", ""}, "C:\\T\\"},
      {"Ctrl-Z and NUL are characters", MakeConfigRa({std::string("A\x1A" "B\0C", 5), "Op", "L", "C:\\T\\"}),
       "C:\\RA", {std::string("A\x1A" "B\0C", 5), "Op", "L"}, "C:\\T\\"},
      {"lower case kept", MakeConfigRa({"my bbs", "joe", "here", "c:\\ra\\txt\\"}), "C:\\RA",
       {"my bbs", "joe", "here"}, "c:\\ra\\txt\\"},
      {"length byte runs into the next bytes", WithByte(MakeConfigRa({"Sys", "Op", "L", "C:\\T\\"}), 1258, 5),
       "C:\\RA", {std::string("Sys\0\0", 5), "Op", "L"}, "C:\\T\\"},
      {"directory takes the BBS drive", MakeConfigRa({"S", "O", "L", "\\RA\\TXT\\"}), "C:\\RA", {"S", "O", "L"},
       "C:\\RA\\TXT\\"},
      {"a directory with a drive stays", MakeConfigRa({"S", "O", "L", "E:\\RA\\TXT\\"}), "C:\\RA",
       {"S", "O", "L"}, "E:\\RA\\TXT\\"},
      {"relative directory", MakeConfigRa({"S", "O", "L", "TXT\\"}), "C:\\RA", {"S", "O", "L"}, "C:TXT\\"},
      {"BBS directory without a drive", MakeConfigRa({"S", "O", "L", "TXT\\"}), "\\RA", {"S", "O", "L"},
       "\\RTXT\\"},
      {"one character directory", MakeConfigRa({"S", "O", "L", "T"}), "C:\\RA", {"S", "O", "L"}, "C:T"},
      {"no separator added", MakeConfigRa({"S", "O", "L", "C:\\RA\\TXT"}), "C:\\RA", {"S", "O", "L"},
       "C:\\RA\\TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    drive_.Write("RA/CONFIG.RA", c.bytes);
    // A new context each time, so that no value of the case before can pass for one just read.
    RunContext context(drive_.Drives());
    context.bbsDirectory = c.bbsDirectory;
    ReadBbsConfiguration(context);
    EXPECT_EQ(context.siteInfo.systemName, c.site.systemName);
    EXPECT_EQ(context.siteInfo.sysopName, c.site.sysopName);
    EXPECT_EQ(context.siteInfo.location, c.site.location);
    EXPECT_EQ(context.textPath, c.textPath);
    EXPECT_EQ(drive_.Read("RA/CONFIG.RA"), c.bytes) << "only read";
  }
}

TEST_F(BbsConfigReaderTest, ReadOnlyFileReadNormally) {
  drive_.Write("RA/CONFIG.RA", MakeConfigRa({}));
  drive_.Chmod("RA/CONFIG.RA", 0444);
  RunContext context(drive_.Drives());
  context.bbsDirectory = "C:\\RA";
  ReadBbsConfiguration(context);
  EXPECT_EQ(context.siteInfo.systemName, "Test Site BBS");
  EXPECT_EQ(context.textPath, "C:\\RA\\TXT\\");
}

TEST_F(BbsConfigReaderTest, DoubledSeparatorUsedAsBuilt) {
  drive_.Write("RA/CONFIG.RA", MakeConfigRa({}));
  RunContext context(drive_.Drives());
  // With "\CONFIG.RA" added this becomes C:\RA\\CONFIG.RA, which must still find the file.
  context.bbsDirectory = "C:\\RA\\";
  ReadBbsConfiguration(context);
  EXPECT_EQ(context.siteInfo.systemName, "Test Site BBS");
}

TEST_F(BbsConfigReaderTest, ForbiddenCharacterInDirectoryRefused) {
  // The last one is a lone escape character: it is refused although it has no drive of its own.
  for (const char* directory : {"C:\\RA\\TXT\\>X", "C:\\RA|", "C:\\A;B\\", "C:\\A+B\\", "C:\\A\rB\\", "\x1B"}) {
    SCOPED_TRACE(directory);
    drive_.Write("RA/CONFIG.RA", MakeConfigRa({"S", "O", "L", directory}));
    RunContext context(drive_.Drives());
    context.bbsDirectory = "C:\\RA";
    const std::optional<dos::Failure> failure = testing::FailureOf([&] { ReadBbsConfiguration(context); });
    ASSERT_TRUE(failure) << "accepted";
    EXPECT_EQ(failure->code, dos::kBadFileName);
    EXPECT_EQ(failure->place, "TEXT DIRECTORY OF C:\\RA\\CONFIG.RA");
  }
}

TEST_F(BbsConfigReaderTest, BlanksInDirectoryAllowed) {
  // A blank is refused inside a screen name, but a text directory may hold one.
  drive_.Write("RA/CONFIG.RA", MakeConfigRa({"S", "O", "L", "C:\\MY BBS\\TXT\\"}));
  RunContext context(drive_.Drives());
  context.bbsDirectory = "C:\\RA";
  ReadBbsConfiguration(context);
  EXPECT_EQ(context.textPath, "C:\\MY BBS\\TXT\\");
}

}  // namespace
}  // namespace skorvel
