// strace run quietly: its trace goes nowhere, its own messages only to the error output.
#include "support/injection.h"

#include <unistd.h>

namespace skorvel::testing {
namespace {
constexpr const char* kStrace = "/usr/bin/strace";
}

bool StraceAvailable() { return access(kStrace, X_OK) == 0; }

std::vector<std::string> StraceWrapper(const std::vector<std::string>& options) {
  std::vector<std::string> wrapper = {kStrace, "-qq", "-o", "/dev/null", "-E", "ASAN_OPTIONS=detect_leaks=0"};
  wrapper.insert(wrapper.end(), options.begin(), options.end());
  wrapper.push_back("--");
  return wrapper;
}

}  // namespace skorvel::testing
