// set: one NAME=value line per environment variable, in the order of the environment.
#include <unistd.h>

#include "dos/command/commands.h"
#include "dos/command/messages.h"

extern char** environ;

namespace dos::command {

BuiltInResult RunSet(RunDrives&, const CommandLine& line, CommandOutput& output) {
  if (!SwitchesKnown(line, {}, output)) return BuiltInResult::Refused();
  // Setting a variable would not outlive the interpreter: the program never asks for it.
  if (!line.names.empty()) {
    output.Line(messages::kSyntaxError);
    return BuiltInResult::Refused();
  }
  std::string text;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    text = *entry;
    // A line end inside a value would make two lines of one variable, and a
    // Ctrl-Z would end the listing's data there, hiding every variable after it.
    for (char& c : text)
      if (c == '\r' || c == '\n' || c == '\x1a') c = ' ';
    output.Line(text);
  }
  return {};
}

}  // namespace dos::command
