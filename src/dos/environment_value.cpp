// The environment entries themselves: the same ones that the "set" command lists.
#include "dos/environment_value.h"

#include "dos/letter_case.h"

extern char** environ;

namespace dos {

std::optional<std::string> EnvironmentValue(std::string_view name) {
  std::optional<std::string> value;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || !EqualIgnoringCase(text.substr(0, equals), name)) continue;
    value = std::string(text.substr(equals + 1));
  }
  return value;
}

}  // namespace dos
