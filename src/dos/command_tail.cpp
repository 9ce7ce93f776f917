// DOS handed a program its command tail upper-cased, with the leading blanks gone.
#include "dos/command_tail.h"

#include "dos/letter_case.h"

namespace dos {

std::string JoinedArguments(int argc, const char* const* argv, int first) {
  std::string joined;
  for (int i = first; i < argc; ++i) {
    if (i > first) joined += ' ';
    joined += argv[i];
  }
  return joined;
}

std::string CommandTail(int argc, const char* const* argv) {
  std::string tail = JoinedArguments(argc, argv, 1);
  const std::size_t first = tail.find_first_not_of(' ');
  tail.erase(0, first == std::string::npos ? tail.size() : first);
  return UpperLetters(tail);
}

}  // namespace dos
