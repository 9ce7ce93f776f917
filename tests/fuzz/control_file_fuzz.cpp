// Fuzzes the control file reader: any bytes as skorvel.CTL (or a node's), read into options and entries.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "dos/dos_name.h"
#include "fuzz_support.h"
#include "run/run_context.h"
#include "site/control_file_reader.h"
#include "text/text.h"

using skorvel::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const skorvel::testing::MappedDrive& drive = skorvel::fuzz::Drive();
  // The first byte picks the node: below 128 none, else the character after it,
  // upper-cased as the command tail arrives.
  const bool node = size >= 2 && data[0] >= 128;
  const std::string suffix = node ? skorvel::UpperCase(std::string(1, static_cast<char>(data[1]))) : "";
  const std::size_t skip = size == 0 ? 0 : (node ? 2 : 1);
  const std::string bytes(reinterpret_cast<const char*>(data) + skip, size - skip);
  // A host name cannot hold these at all; the command line can give neither of them.
  if (suffix == "/" || suffix == std::string(1, '\0')) return 0;
  const std::string name = "skorvel" + suffix + ".CTL";
  const std::string host = "SKORVEL/" + name;
  drive.Write(host, bytes);

  skorvel::RunContext context(drive.Drives());
  context.nodeMode = node;
  context.nodeSuffix = suffix;
  context.controlFileName = name;
  context.programDir = "C:\\SKORVEL";
  const bool read = skorvel::fuzz::Outcome([&] { skorvel::ReadControlFile(context); });
  if (drive.Exists(host)) Require(drive.Read(host) == bytes, "the control file is only read");
  std::remove(drive.Path(host).c_str());  // each input on its own: a search must not find the last one's file
  if (!read) return 0;

  Require(context.entries.size() <= skorvel::kMaxEntries, "at most 30 entries");
  for (const skorvel::ScreenEntry& entry : context.entries) {
    for (const std::string* text : {&entry.inputName, &entry.outputName}) {
      Require(!dos::HasForbiddenCharacter(*text), "a name that reaches a command line holds no forbidden character");
      Require(skorvel::Trim(*text).find(' ') == std::string::npos, "a name holds no blank inside");
      for (const char c : *text) Require(c < 'a' || c > 'z', "names are upper-cased");
    }
    if (node) {
      Require(entry.outputName.size() <= 8 && entry.outputName.ends_with(suffix),
              "a node's output name is at most 8 characters and ends in the node character");
    }
  }
  return 0;
}
