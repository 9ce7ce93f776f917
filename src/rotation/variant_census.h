// The census: how many variants an entry has.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/files.h"

#include "run/run_context.h"

namespace skorvel {

/// The message that ends a run whose entry has no variant; the run shows it two columns in.
inline constexpr std::string_view kNoFiles = "NO FILES!!!";

/// Lists TextPath + input name + "*.ans" with DIR and counts the variants; ends
/// the run with "  NO FILES!!!" when there are none. Returns the variant count.
int TakeCensus(const RunContext& context, const std::string& inputName);

/// The census listing's command line: "DIR " + TextPath + input name + "*.ans".
std::string CensusCommand(const RunContext& context, const std::string& inputName);

/// The reading half of the census: the lines of the DIR listing that name variants of
/// `inputName`, counted, and kept in `counted` when one is given.
int CountVariants(TextFile& listing, std::string_view inputName, std::vector<std::string>* counted = nullptr);

/// A listing line, or a file name, names a variant when it begins with the input
/// name (letter case aside) and a digit follows directly.
bool IsVariantName(std::string_view line, std::string_view inputName);

}  // namespace skorvel
