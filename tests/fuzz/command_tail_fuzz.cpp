// Fuzzes the command tail and the command line: arguments (split at NUL bytes) to node and file names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dos/command_tail.h"
#include "fuzz_support.h"
#include "run/node_arguments.h"

using skorvel::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The host hands over arguments without NUL bytes: a NUL separates two arguments.
  std::vector<std::string> args{"skorvel"};
  std::string arg;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += static_cast<char>(data[i]);
    }
  }
  args.push_back(arg);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  const std::string tail = dos::CommandTail(static_cast<int>(argv.size()), argv.data());
  Require(tail.empty() || tail.front() != ' ', "no leading blank");
  for (const char c : tail) Require(c < 'a' || c > 'z', "letters upper-cased");

  skorvel::RunContext context(skorvel::fuzz::Drive().Drives());
  const bool named = skorvel::fuzz::Outcome([&] { skorvel::ReadCommandLine(context, tail); });
  if (!named) return 0;
  Require(context.nodeSuffix.size() == (context.nodeMode ? 1u : 0u), "one node character in node mode, none else");
  Require(context.stateFileName == "skorvel" + context.nodeSuffix + ".NUM", "state file name");
  Require(context.controlFileName == "skorvel" + context.nodeSuffix + ".CTL", "control file name");
  if (context.nodeMode) {
    Require(tail.find('#') != std::string::npos && context.nodeSuffix[0] == tail[tail.find('#') + 1],
            "the node character follows the first #");
  }
  return 0;
}
