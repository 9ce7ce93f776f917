// The table of command names, the redirection, and DOS's answers to lines it cannot run.
#include "dos/command/interpreter.h"

#include <optional>
#include <string>

#include "dos/character_set.h"
#include "dos/command/commands.h"
#include "dos/command/messages.h"
#include "dos/dos_name.h"
#include "dos/failure.h"

namespace dos::command {
namespace {

struct CommandEntry {
  std::string_view name;
  BuiltInResult (*run)(RunDrives&, const CommandLine&, CommandOutput&);
  bool changesFiles = false;  // copy: never run where nothing may be written
};

constexpr CommandEntry kCommands[] = {
    {"set", RunSet}, {"cd", RunCd}, {"dir", RunDir}, {"attrib", RunAttrib}, {"copy", RunCopy, true},
};

const CommandEntry* FindCommand(std::string_view word) {
  for (const CommandEntry& entry : kCommands)
    if (EqualIgnoringCase(entry.name, word)) return &entry;
  return nullptr;
}

// The redirection target, created or replaced before the command runs; empty when it cannot be.
std::optional<CommandOutput> OpenOutput(RunDrives& drives, const CommandLine& line) {
  if (line.redirection == Redirection::kNone) return CommandOutput();
  if (line.target.empty()) return std::nullopt;
  if (IsNullDevice(line.target)) return CommandOutput::Discarded();
  const OpenMode mode = line.redirection == Redirection::kAppend ? OpenMode::kAppend : OpenMode::kWrite;
  try {
    return CommandOutput::ToFile(HostFile::Open(drives, line.target, mode));
  } catch (const Failure&) {
    return std::nullopt;
  }
}

void RemoveRedirected(RunDrives& drives, std::string_view target) {
  try {
    DeleteFile(drives, target);
  } catch (const Failure&) {
    // Already gone, or not ours to delete: the failure being reported says more.
  }
}

}  // namespace

bool SwitchesKnown(const CommandLine& line, std::initializer_list<std::string_view> allowed,
                   CommandOutput& output) {
  for (const std::string& given : line.switches) {
    bool known = false;
    for (const std::string_view name : allowed) known = known || given == name;
    if (!known) {
      output.Line(std::string(messages::kInvalidSwitch) + '/' + given);
      return false;
    }
  }
  return true;
}

BuiltInResult RunBuiltIn(RunDrives& drives, std::string_view commandLine, CopyInto copyInto) {
  CommandLine line = ParseCommandLine(commandLine);
  line.copyInto = copyInto;
  const CommandEntry* command = line.refused ? nullptr : FindCommand(line.word);
  if (command == nullptr) {
    // A line of blanks is no command at all, as at the DOS prompt; any other line without a
    // command word (one that begins with a switch, such as "/usr/bin/touch X") is an unknown one.
    if (commandLine.find_first_not_of(" \t") == std::string_view::npos) return {};
    CommandOutput output;
    output.Line(messages::kBadCommand);
    return BuiltInResult::Refused();
  }
  std::optional<CommandOutput> output = OpenOutput(drives, line);
  if (!output) {
    ShowError(messages::kFileCreationError);
    return BuiltInResult::Refused();
  }
  BuiltInResult result;
  try {
    result = command->run(drives, line, *output);
    output->Finish();
  } catch (const Failure& failure) {
    // A listing cut short (by a full or failing disk, or a directory that cannot be read whole)
    // must not be read as a whole one: the file made for it goes, so that no reader, not even
    // the program that ran this interpreter, finds a part of it.
    if (output->Failed()) {
      output->Abandon();
      if (line.redirection == Redirection::kReplace && !IsNullDevice(line.target)) RemoveRedirected(drives, line.target);
      throw;
    }
    // Any other trouble of the command's own is told, as DOS told it, and the caller goes on.
    ShowError(MessageOf(failure.code));
    return BuiltInResult::Failed(failure);
  }
  return result;
}

namespace {

// A name that a command line gives back as it is: one argument, no switch, no redirection.
bool StandsAlone(std::string_view name) {
  static constexpr CharacterSet kBreaksTheName{" \t/<>|"};
  return !name.empty() && kBreaksTheName.FirstIn(name) == std::string_view::npos;
}

}  // namespace

namespace {

constexpr std::string_view kCopy = "copy ", kToNul = ">nul";

}  // namespace

std::size_t CopyToNulLength(std::string_view source, std::string_view target) {
  return kCopy.size() + source.size() + 1 + target.size() + kToNul.size();
}

std::string CopyToNulLine(std::string_view source, std::string_view target) {
  std::string line;
  line.reserve(CopyToNulLength(source, target));
  line.append(kCopy).append(source).append(1, ' ').append(target).append(kToNul);
  return line;
}

BuiltInResult RunCopyToNul(RunDrives& drives, std::string_view source, std::string_view target, CopyInto copyInto,
                           OpenedFile* openedSource) {
  if (!StandsAlone(source) || !StandsAlone(target)) return RunBuiltIn(drives, CopyToNulLine(source, target), copyInto);
  // As RunBuiltIn runs the line: its output discarded, a failure of its own told and given back.
  CommandOutput output = CommandOutput::Discarded();
  try {
    const BuiltInResult result = CopyOne(drives, source, target, copyInto, output, openedSource);
    output.Finish();
    return result;
  } catch (const Failure& failure) {
    ShowError(MessageOf(failure.code));
    return BuiltInResult::Failed(failure);
  }
}

bool WritesFiles(std::string_view commandLine) {
  const CommandLine line = ParseCommandLine(commandLine);
  const CommandEntry* command = line.refused ? nullptr : FindCommand(line.word);
  if (command == nullptr) return false;
  return command->changesFiles || (line.redirection != Redirection::kNone && !IsNullDevice(line.target));
}

std::string ListInMemory(RunDrives& drives, std::string_view commandLine) {
  const CommandLine line = ParseCommandLine(commandLine);
  const CommandEntry* command = line.refused ? nullptr : FindCommand(line.word);
  CommandOutput output = CommandOutput::InMemory();
  if (command == nullptr || command->changesFiles || line.redirection != Redirection::kNone) {
    output.Line(messages::kBadCommand);
  } else {
    command->run(drives, line, output);
  }
  return output.TakeKept();
}

}  // namespace dos::command
