// An output name that the census would count as a variant: WELC with the node character 1
// is WELC1, variant 1 of WELC, which the first run would copy over for good.
#include "rotation/output_name_check.h"

#include <string>
#include <vector>

#include "rotation/variant_census.h"
#include "run/console.h"
#include "run/number_text.h"
#include "run/text.h"

namespace skorvel {
namespace {

// The entry at `index` as the message names it: 1 for the first.
std::string EntryNumber(std::size_t index) { return " (entry " + NumberText(static_cast<float>(index + 1)) + ")"; }

[[noreturn]] void EndOnVariantOutput(const std::string& outputName, std::size_t outputEntry,
                                     const std::string& inputName, std::size_t inputEntry) {
  const std::string reason = "Output name " + outputName + EntryNumber(outputEntry) + " is a variant of input name " +
                             inputName + EntryNumber(inputEntry);
  ShowLine();
  ShowLine(" " + reason);
  ShowLine(" and would overwrite it: choose another output name. Nothing was changed.");
  ShowLine();
  throw EarlyEnd{reason};
}

}  // namespace

std::vector<VariantOutput> OutputNamesOfVariants(const RunContext& context) {
  std::vector<VariantOutput> found;
  // Every output name against every input name: each input name is trimmed once.
  std::vector<std::string> inputNames;
  for (const ScreenEntry& entry : context.entries) inputNames.push_back(Trim(entry.inputName));
  for (std::size_t out = 0; out < context.entries.size(); ++out) {
    const std::string outputName = Trim(context.entries[out].outputName);
    for (std::size_t in = 0; in < inputNames.size(); ++in) {
      const std::string& inputName = inputNames[in];
      if (IsVariantName(outputName, inputName)) found.push_back(VariantOutput{outputName, out, inputName, in});
    }
  }
  return found;
}

void RefuseOutputNamesOfVariants(const RunContext& context) {
  const std::vector<VariantOutput> found = OutputNamesOfVariants(context);
  if (found.empty()) return;
  const VariantOutput& first = found.front();
  EndOnVariantOutput(first.outputName, first.outputIndex, first.inputName, first.inputIndex);
}

}  // namespace skorvel
