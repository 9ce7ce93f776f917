// The command-line grammar of the built-in interpreter: pure text work, no file system.
#include "dos/command/command_line.h"

#include <algorithm>

#include "dos/dos_name.h"

namespace dos::command {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where the first blank or tab from `from` on stands, or the end of the text: two searches of
// the memory for one character each cost less than a test of every character.
std::size_t BlankFrom(std::string_view text, std::size_t from) {
  return std::min({text.find(' ', from), text.find('\t', from), text.size()});
}

// One blank-separated argument: a name, then any switches glued to it.
void TakeArgument(std::string_view argument, CommandLine& line) {
  std::size_t slash = argument.find('/');
  // Room for a copy's source and target at once.
  if (line.names.empty()) line.names.reserve(2);
  if (slash != 0) line.names.emplace_back(argument.substr(0, slash));
  while (slash != std::string_view::npos) {
    const std::size_t next = argument.find('/', slash + 1);
    const std::size_t length = next == std::string_view::npos ? next : next - slash - 1;
    line.switches.push_back(UpperLetters(argument.substr(slash + 1, length)));
    slash = next;
  }
}

// The words of a piece of the line: the command word first, up to a blank or "/", where none
// was taken before; then the arguments, each up to a blank.
void TakeWords(std::string_view piece, CommandLine& line, bool& wordTaken) {
  std::size_t at = 0;
  while (at < piece.size() && IsBlank(piece[at])) ++at;
  if (!wordTaken) {
    if (at == piece.size()) return;
    std::size_t end = at;
    while (end < piece.size() && !IsBlank(piece[end]) && piece[end] != '/') ++end;
    line.word = piece.substr(at, end - at);
    wordTaken = true;
    at = end;
  }
  while (at < piece.size()) {
    while (at < piece.size() && IsBlank(piece[at])) ++at;
    const std::size_t end = BlankFrom(piece, at);
    if (end > at) TakeArgument(piece.substr(at, end - at), line);
    at = end;
  }
}

}  // namespace

CommandLine ParseCommandLine(std::string_view text) {
  CommandLine line;
  if (text.find('<') != std::string_view::npos || text.find('|') != std::string_view::npos) {
    line.refused = true;
    return line;
  }

  // The redirection: ">" or ">>", blanks, then the target up to the next blank;
  // whatever follows the target still belongs to the command, as DOS had it. The
  // redirection parts the line in two, as a blank would.
  std::string_view before = text;
  std::string_view after;
  if (const std::size_t arrow = text.find('>'); arrow != std::string_view::npos) {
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
    before = text.substr(0, arrow);
    after = text.substr(end);
    // A second redirection leaves no valid target: the line is not run.
    if (const std::size_t second = after.find('>'); second != std::string_view::npos) {
      line.target = {};
      after = after.substr(0, second);
    }
  }
  bool wordTaken = false;
  TakeWords(before, line, wordTaken);
  TakeWords(after, line, wordTaken);
  return line;
}

bool IsNullDevice(std::string_view name) {
  // DOS device names may carry a colon: NUL: is NUL.
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  // The last part: after the last backslash, "/" or drive colon.
  std::size_t start = name.size();
  while (start > 0 && name[start - 1] != '\\' && name[start - 1] != '/' && name[start - 1] != ':') --start;
  std::string_view last = name.substr(start);
  last = last.substr(0, last.find('.'));
  return EqualIgnoringCase(last, "NUL");
}

}  // namespace dos::command
