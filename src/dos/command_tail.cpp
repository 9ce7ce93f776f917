// DOS handed a program its command tail upper-cased, with the leading blanks gone.
#include "dos/command_tail.h"

#include "dos/letter_case.h"

namespace dos {

std::string CommandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  const std::size_t first = tail.find_first_not_of(' ');
  tail.erase(0, first == std::string::npos ? tail.size() : first);
  return UpperLetters(tail);
}

}  // namespace dos
