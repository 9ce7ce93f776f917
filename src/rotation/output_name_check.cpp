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

std::string EntryNumber(int position) { return " (entry " + NumberText(static_cast<float>(position)) + ")"; }

[[noreturn]] void EndOnVariantOutput(const std::string& outputName, int outputEntry, const std::string& inputName,
                                     int inputEntry) {
  const std::string reason = "Output name " + outputName + EntryNumber(outputEntry) + " is a variant of input name " +
                             inputName + EntryNumber(inputEntry);
  ShowLine();
  ShowLine(" " + reason);
  ShowLine(" and would overwrite it: choose another output name. Nothing was changed.");
  ShowLine();
  throw EarlyEnd{reason};
}

}  // namespace

void RefuseOutputNamesOfVariants(const RunContext& context) {
  // Every output name against every input name: each input name is trimmed once.
  std::vector<std::string> inputNames(static_cast<std::size_t>(context.entryCount) + 1);
  for (int in = 1; in <= context.entryCount; ++in)
    inputNames[static_cast<std::size_t>(in)] = Trim(context.entries[static_cast<std::size_t>(in)].inputName);
  for (int out = 1; out <= context.entryCount; ++out) {
    const std::string outputName = Trim(context.entries[static_cast<std::size_t>(out)].outputName);
    for (int in = 1; in <= context.entryCount; ++in) {
      const std::string& inputName = inputNames[static_cast<std::size_t>(in)];
      if (IsVariantName(outputName, inputName)) EndOnVariantOutput(outputName, out, inputName, in);
    }
  }
}

}  // namespace skorvel
