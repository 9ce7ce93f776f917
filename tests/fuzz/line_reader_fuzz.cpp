// Fuzzes the line reader: any bytes read as lines until the end of the data, by the DOS text
// rules and by the control file's rule that every line end (CR LF, CR, LF) ends a line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "text/files.h"

using skorvel::fuzz::Require;

namespace {

void CheckLines(const std::string& bytes, skorvel::LineEnds ends) {
  const std::size_t size = bytes.size();
  const std::size_t end = bytes.find('\x1a') == std::string::npos ? size : bytes.find('\x1a');
  skorvel::TextFile file = skorvel::TextFile::OverBytes(bytes, "FUZZ.TXT");

  std::string joined;  // the lines one after another
  std::size_t lines = 0;
  while (!file.AtEnd()) {
    const std::string line = file.ReadLine(ends);
    ++lines;
    joined += line;
    Require(line.find('\0') == std::string::npos, "a line holds no NUL");
    Require(line.find('\x1a') == std::string::npos, "a line holds no Ctrl-Z");
    if (ends == skorvel::LineEnds::kAny) {
      Require(line.find_first_of("\r\n") == std::string::npos, "every line end ends a line");
    } else {
      for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '\r') Require(i > 0 && line[i - 1] == '\n', "a CR stays in a line only right after an LF");
    }
    Require(lines <= end, "every line takes at least one byte of the data");
  }

  // The lines are the data in order, without NULs and line ends: nothing lost, nothing made up.
  std::size_t next = 0;
  for (const char c : joined) {
    while (next < end && bytes[next] != c) {
      Require(bytes[next] == '\0' || bytes[next] == '\r' || bytes[next] == '\n',
              "only NULs and line ends are left out");
      ++next;
    }
    Require(next < end, "every character of a line comes from the data");
    ++next;
  }
  for (; next < end; ++next)
    Require(bytes[next] == '\0' || bytes[next] == '\r' || bytes[next] == '\n', "only NULs and line ends are left out");

  bool pastEnd = false;
  try {
    file.ReadLine(ends);
  } catch (const dos::Failure& failure) {
    pastEnd = failure.code == dos::kInputPastEnd;
  }
  Require(pastEnd, "reading past the end fails with \"Input past end of file\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckLines(bytes, skorvel::LineEnds::kDos);
  CheckLines(bytes, skorvel::LineEnds::kAny);
  return 0;
}
