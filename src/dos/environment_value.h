// A variable of the process's own environment, read before a run has listed it with "set".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dos {

/// The value of the last environment entry whose name equals `name` without regard to
/// letter case, as a run reads the "set" listing (a later line overrides an earlier one);
/// none when there is no such entry.
std::optional<std::string> EnvironmentValue(std::string_view name);

}  // namespace dos
