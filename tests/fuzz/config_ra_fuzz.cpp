// Fuzzes the CONFIG.RA reader: any bytes as CONFIG.RA, read into the site details and the text directory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dos/dos_name.h"
#include "fuzz_support.h"
#include "run/run_context.h"
#include "site/bbs_config_reader.h"

using skorvel::fuzz::Require;

// Each input is written to the mapped drive as CONFIG.RA and read back through the DOS name the
// context gives; the checks on the fields apply only when the reader ends normally.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const skorvel::testing::MappedDrive& drive = skorvel::fuzz::Drive();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  drive.Write("RA/CONFIG.RA", bytes);

  skorvel::RunContext context(drive.Drives());
  // Must name the directory written above: RA on the host is C:\RA to the reader.
  context.bbsDirectory = "C:\\RA";
  const bool read = skorvel::fuzz::Outcome([&] { skorvel::ReadBbsConfiguration(context); });
  // Stands before the early return so that a reader that fails is held to it too.
  Require(drive.Read("RA/CONFIG.RA") == bytes, "CONFIG.RA is only read");
  if (!read) return 0;

  const skorvel::SiteInfo& site = context.siteInfo;
  for (const std::string* field : {&site.systemName, &site.sysopName, &site.location})
    Require(field->size() <= 255, "a field is at most 255 characters");
  // 255 characters and the two of "C:" make 257.
  Require(context.textPath.size() <= 257, "the text directory is at most 255 characters and a drive");
  Require(!dos::HasForbiddenCharacter(context.textPath), "a text directory that reaches a command line is clean");
  Require(context.textPath.size() >= 2 && context.textPath[1] == ':', "the text directory has a drive");
  return 0;
}
