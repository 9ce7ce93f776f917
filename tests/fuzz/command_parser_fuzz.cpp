// Fuzzes the built-in interpreter's parser: a command line split into word, names,
// switches and redirection, and DOS wildcard matching (pattern NUL name).
#include <cstddef>
#include <cstdint>
#include <string>

#include "dos/command/command_line.h"
#include "dos/command/wildcard.h"
#include "fuzz_support.h"
#include "text/text.h"

using skorvel::fuzz::Require;
namespace command = dos::command;

// One input serves two tests: all its bytes, NULs included, are parsed as a command line, then the
// same bytes are cut at the first NUL into a wildcard pattern and a name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const command::CommandLine line = command::ParseCommandLine(text);
  // The whole text is searched, so a < or | must refuse the line wherever it stands. The reverse
  // is not required: a line may be refused without either.
  if (text.find_first_of("<|") != std::string::npos) Require(line.refused, "pipes and input redirection are refused");
  Require(line.word.find_first_of(" \t/>") == std::string::npos, "the command word ends at a blank, / or >");
  for (const std::string_view name : line.names) {
    Require(!name.empty(), "no empty name");
    Require(name.find_first_of(" \t/>") == std::string::npos, "a name holds no blank, switch or redirection");
  }
  for (const std::string& option : line.switches) {
    Require(option.find_first_of(" \t/>") == std::string::npos, "a switch holds no blank, / or >");
    Require(skorvel::UpperCase(option) == option, "switches are upper-cased");
  }
  if (line.redirection == command::Redirection::kNone) Require(line.target.empty(), "no target without a redirection");
  if (text.find('>') == std::string::npos) Require(line.redirection == command::Redirection::kNone, "only > redirects");
  // The target may not swallow a second >, as "b > c" out of "a > b > c" would.
  Require(line.target.find('>') == std::string::npos, "one redirection at most");
  (void)command::IsNullDevice(line.target);

  // Wildcards: pattern and name around the first NUL.
  const std::size_t cut = text.find('\0');
  // Without a NUL there is no pattern and name pair, so only the parser is tested.
  if (cut == std::string::npos) return 0;
  const std::string pattern = text.substr(0, cut);
  // Later NULs stay in the name.
  const std::string name = text.substr(cut + 1);
  const std::string upperPattern = skorvel::UpperCase(pattern);
  const bool matches = command::Wildcard(pattern).Matches(name);
  Require(matches == command::Wildcard(upperPattern).Matches(skorvel::UpperCase(name)), "letter case never matters");
  // Here the name serves as its own pattern, which stands for itself alone only when it holds no
  // wildcard. An input ending at its first NUL gives an empty name, which need not match.
  if (!command::HasWildcard(name)) {
    Require(command::Wildcard(name).Matches(name) || name.empty(), "a name matches itself");
    Require(command::Wildcard("*.*").Matches(name) || name.empty(), "*.* matches every name");
  }
  return 0;
}
