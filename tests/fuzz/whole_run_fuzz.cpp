// Fuzzes a whole run in the process: the control file, the state file and the text
// directory of CONFIG.RA from the input, on a small site of its own. Whatever they hold,
// the run ends as a run ends, and writes only in the site's directories.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "driver/run_driver.h"
#include "support/site_fixture.h"

extern char** environ;

using skorvel::fuzz::Require;

namespace {

// The site as every input finds it: three variants of LOGO in all three formats and a default ASCII screen.
void ResetSite(const skorvel::testing::TempDrive& drive) {
  std::error_code ignored;
  for (const char* dir : {"RA/TXT", "SKORVEL", "WORK"}) {
    for (const auto& entry : std::filesystem::directory_iterator(drive.Path(dir), ignored))
      std::filesystem::remove_all(entry.path(), ignored);
  }
  for (const char* extension : {"ans", "asc", "avt"})
    for (const char* variant : {"1", "2", "3"})
      drive.Write(std::string("RA/TXT/LOGO") + variant + "." + extension, std::string(variant) + extension);
  drive.Write("RA/TXT/DEF1.ASC", "default");
}

// Where a run may write: the text directory, the program's directory and the working directory.
bool InsideTheSite(const std::string& relative) {
  return relative.starts_with("RA/TXT/") || relative.starts_with("SKORVEL/") || relative.starts_with("WORK/");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const skorvel::testing::MappedDrive& drive = skorvel::fuzz::Drive();
  static const bool made = [&] {
    drive.MakeDir("RA/TXT");
    drive.MakeDir("SKORVEL");
    drive.MakeDir("WORK");
    return true;
  }();
  (void)made;
  if (size < 3) return 0;
  // Byte 0 picks the node (none below 128); bytes 1 and 2 are the lengths of the control
  // file and the state file; the rest is theirs, then the text directory of CONFIG.RA.
  const bool node = data[0] >= 128;
  std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::string control(rest.substr(0, std::min<std::size_t>(data[1], rest.size())));
  rest.remove_prefix(control.size());
  const std::string state(rest.substr(0, std::min<std::size_t>(data[2], rest.size())));
  rest.remove_prefix(state.size());
  const std::string textDirectory(rest.substr(0, std::min<std::size_t>(255, rest.size())));

  ResetSite(drive);
  const std::string suffix = node ? "1" : "";
  // Rotation always: the clock digit would wait for the time of day.
  drive.Write("SKORVEL/skorvel" + suffix + ".CTL", control + "\r\nCYCLE Y\r\n");
  if (!state.empty()) drive.Write("SKORVEL/skorvel" + suffix + ".NUM", state);
  drive.Write("RA/CONFIG.RA", skorvel::testing::MakeConfigRa({.textDirectory = textDirectory}, 2800));
  const auto before = skorvel::testing::FilesBelow(drive.Root());

  std::string ra = "RA=C:\\RA", program = "SKORVEL=C:\\SKORVEL";
  char* environment[] = {ra.data(), program.data(), nullptr};
  char** saved = environ;
  environ = environment;
  skorvel::RunContext context(drive.Drives());
  const bool ended = skorvel::fuzz::Outcome([&] { skorvel::RunSkorvel(context, node ? "#1" : ""); });
  environ = saved;
  (void)ended;

  for (const auto& [name, bytes] : skorvel::testing::FilesBelow(drive.Root())) {
    const auto was = before.find(name);
    if (was == before.end() || was->second != bytes) Require(InsideTheSite(name), "a run writes only in the site");
  }
  for (const auto& [name, bytes] : before) {
    if (!std::filesystem::exists(drive.Path(name))) Require(InsideTheSite(name), "a run removes only in the site");
  }
  skorvel::fuzz::RequireNothingBesideTheDrive();
  return 0;
}
