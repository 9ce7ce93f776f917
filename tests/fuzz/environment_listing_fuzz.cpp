// Fuzzes the environment listing: any environment (entries split at NUL bytes) listed by
// the built-in set into the scratch file and read back for RA and SKORVEL.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "site/environment_capture.h"
#include "text/text.h"

extern char** environ;

using skorvel::fuzz::Require;

namespace {

// The value of the last listed entry that begins with `head` in any case, upper-cased; empty without one.
std::string LastValue(const std::vector<std::string>& entries, std::string_view head) {
  std::string value;
  for (const std::string& entry : entries) {
    const std::string upper = skorvel::UpperCase(entry);
    if (upper.starts_with(head)) value = upper.substr(head.size());
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skorvel::fuzz::Drive();
  std::vector<std::string> entries;
  std::string entry;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == 0) {
      // COMSPEC would name a host program to start: the built-in interpreter is the one fuzzed.
      if (!entry.starts_with("COMSPEC=")) entries.push_back(entry);
      entry.clear();
    } else {
      entry += static_cast<char>(data[i]);
    }
  }
  std::vector<char*> pointers;
  for (std::string& e : entries) pointers.push_back(e.data());
  pointers.push_back(nullptr);

  skorvel::RunContext context(skorvel::fuzz::Drive().Drives());
  context.scratchFileName = "X.LAX";
  char** saved = environ;
  environ = pointers.data();
  const bool read = skorvel::fuzz::Outcome([&] { skorvel::CaptureEnvironment(context); });
  environ = saved;
  Require(read, "any environment can be listed and read back");

  // The listing holds one line per entry: line ends and the end-of-data mark inside a value made blanks.
  std::vector<std::string> listed;
  for (std::string e : entries) {
    for (char& c : e)
      if (c == '\r' || c == '\n' || c == '\x1a') c = ' ';
    listed.push_back(e);
  }
  Require(context.bbsDirectory == LastValue(listed, "RA="), "RA is the last RA= line, upper-cased");
  Require(context.programDir == LastValue(listed, "SKORVEL="), "SKORVEL is the last SKORVEL= line, upper-cased");
  Require(!skorvel::fuzz::Drive().Exists("X.LAX"), "the scratch file is deleted");
  return 0;
}
