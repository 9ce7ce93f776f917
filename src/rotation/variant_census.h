// The census: how many variants an entry has.
#pragma once

#include <string>
#include <string_view>

#include "run/run_context.h"

namespace skorvel {

/// Lists TextPath + input name + "*.ans" with DIR and counts the variants; ends
/// the run with "  NO FILES!!!" when there are none. Returns the variant count.
int TakeCensus(const RunContext& context, const std::string& inputName);

/// A listing line, or a file name, names a variant when it begins with the input
/// name (letter case aside) and a digit follows directly.
bool IsVariantName(std::string_view line, std::string_view inputName);

}  // namespace skorvel
