// One command line through the interpreter COMSPEC names, or through the built-in one.
#include "run/command_interpreter.h"

#include <string>

#include "dos/command/interpreter.h"
#include "dos/external_program.h"
#include "dos/failure.h"

namespace skorvel {

void RunCommand(std::string_view commandLine) {
  if (commandLine.size() > kMaxCommandLine) dos::Fail(dos::kIllegalFunctionCall, "SHELL " + std::string(commandLine));
  if (const std::optional<std::string> comspec = dos::ComspecValue()) {
    dos::RunExternalInterpreter(*comspec, commandLine);
  } else {
    dos::command::RunBuiltIn(commandLine);
  }
}

}  // namespace skorvel
