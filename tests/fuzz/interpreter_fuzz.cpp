// Fuzzes the built-in interpreter as a whole: any command line run on a small drive of
// its own. It ends normally, whatever the line, and touches nothing beside the drive.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "dos/command/interpreter.h"
#include "fuzz_support.h"

using skorvel::fuzz::Require;

namespace {

// The same few files before every line, so that each input is a case of its own.
void ResetDrive(const skorvel::testing::TempDrive& drive) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(drive.Root(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
  drive.Write("RA/CONFIG.RA", std::string(100, '\0'));
  drive.Write("RA/TXT/LOGO1.ans",
              "one\x1a"
              "record");
  drive.Write("RA/TXT/logo2.ANS", "two");
  drive.Write("RA/TXT/LOGO1.asc", "");
  drive.Write("RA/TXT/.hidden", "h");
  drive.Write("SKORVEL/skorvel.CTL", "INPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n");
  drive.Write("BBS/NODE1/skorvel1.ctl", "x");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const skorvel::testing::MappedDrive& drive = skorvel::fuzz::Drive();
  ResetDrive(drive);
  const std::string line(reinterpret_cast<const char*>(data), size);
  bool ended = false;
  try {
    dos::command::RunBuiltIn(drive.Drives(), line);
    ended = true;
  } catch (const dos::Failure&) {
  }
  Require(ended, "the interpreter tells every failure on its output and ends normally");
  // The drive's directory is the only entry of its parent: nothing was made beside it.
  skorvel::fuzz::RequireNothingBesideTheDrive();
  return 0;
}
