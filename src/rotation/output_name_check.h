// The check that no entry's output screen is one of the variants that the rotation copies from.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "run/run_context.h"

namespace skorvel {

/// Ends the run, before any file is changed, when an output name (trimmed, with its node
/// character) is a variant name of any entry's input name as the census counts them: the
/// copy would overwrite that design. The message names both.
void RefuseOutputNamesOfVariants(const RunContext& context);

/// An output name that is a variant name of an input name, with the places of both entries (0 for the first).
struct VariantOutput {
  std::string outputName;
  std::size_t outputIndex = 0;
  std::string inputName;
  std::size_t inputIndex = 0;
};

/// Every such pair, in entry order of the output names: what RefuseOutputNamesOfVariants ends on.
std::vector<VariantOutput> OutputNamesOfVariants(const RunContext& context);

}  // namespace skorvel
