// The command-line grammar of the built-in interpreter: pure text work, no file system.
#include "dos/command/command_line.h"

#include "dos/dos_name.h"

namespace dos::command {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One blank-separated argument: a name, then any switches glued to it.
void TakeArgument(std::string_view argument, CommandLine& line) {
  std::size_t slash = argument.find('/');
  if (slash != 0) line.names.emplace_back(argument.substr(0, slash));
  while (slash != std::string_view::npos) {
    const std::size_t next = argument.find('/', slash + 1);
    const std::size_t length = next == std::string_view::npos ? next : next - slash - 1;
    line.switches.push_back(UpperLetters(argument.substr(slash + 1, length)));
    slash = next;
  }
}

}  // namespace

CommandLine ParseCommandLine(std::string_view text) {
  CommandLine line;
  for (const char c : text)
    if (c == '<' || c == '|') {
      line.refused = true;
      return line;
    }

  // The redirection: ">" or ">>", blanks, then the target up to the next blank;
  // whatever follows the target still belongs to the command, as DOS had it.
  std::string rest;
  const std::size_t arrow = text.find('>');
  if (arrow == std::string_view::npos) {
    rest = text;
  } else {
    std::size_t at = arrow + 1;
    line.redirection = Redirection::kReplace;
    if (at < text.size() && text[at] == '>') {
      line.redirection = Redirection::kAppend;
      ++at;
    }
    while (at < text.size() && IsBlank(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && !IsBlank(text[end]) && text[end] != '>') ++end;
    line.target = text.substr(at, end - at);
    rest.reserve(text.size() + 1);
    rest.append(text.substr(0, arrow)).append(1, ' ').append(text.substr(end));
    // A second redirection leaves no valid target: the line is not run.
    if (const std::size_t second = rest.find('>'); second != std::string::npos) {
      line.target.clear();
      rest.resize(second);
    }
  }

  std::size_t at = 0;
  while (at < rest.size() && IsBlank(rest[at])) ++at;
  std::size_t end = at;
  while (end < rest.size() && !IsBlank(rest[end]) && rest[end] != '/') ++end;
  line.word.assign(rest, at, end - at);
  at = end;
  while (at < rest.size()) {
    while (at < rest.size() && IsBlank(rest[at])) ++at;
    end = at;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    if (end > at) TakeArgument(std::string_view(rest).substr(at, end - at), line);
    at = end;
  }
  return line;
}

bool IsNullDevice(std::string_view name) {
  // DOS device names may carry a colon: NUL: is NUL.
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  const std::size_t cut = name.find_last_of("\\/:");
  std::string_view last = cut == std::string_view::npos ? name : name.substr(cut + 1);
  last = last.substr(0, last.find('.'));
  return EqualIgnoringCase(last, "NUL");
}

}  // namespace dos::command
