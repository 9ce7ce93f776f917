// The census of an entry's variants, from a DIR listing read back from the scratch file.
#include "rotation/variant_census.h"

#include <utility>

#include "dos/letter_case.h"
#include "run/command_runner.h"
#include "text/console.h"
#include "text/files.h"
#include "text/text.h"

namespace skorvel {

bool IsVariantName(std::string_view line, std::string_view inputName) {
  const std::size_t length = inputName.size();
  if (line.size() <= length) return false;
  if (!dos::EqualIgnoringCase(line.substr(0, length), inputName)) return false;
  return line[length] >= '0' && line[length] <= '9';
}

std::string CensusCommand(const RunContext& context, const std::string& inputName) {
  return Concat({"DIR ", context.textPath, inputName, "*.ans"});
}

int CountVariants(TextFile& listing, std::string_view inputName, std::vector<std::string>* counted) {
  int count = 0;
  std::string line;
  while (!listing.AtEnd()) {
    listing.ReadLineInto(line);
    if (!IsVariantName(line, inputName)) continue;
    ++count;
    if (counted != nullptr) counted->push_back(line);
  }
  return count;
}

int TakeCensus(const RunContext& context, const std::string& inputName) {
  int count = 0;
  ReadCommandOutput(context, CensusCommand(context, inputName), context.scratchFileName,
                    [&](TextFile& listing) { count = CountVariants(listing, inputName); });

  if (count == 0) {
    ClearScreen();
    ShowLine();
    Show("  " + std::string(kNoFiles));
    throw EarlyEnd{std::string(kNoFiles) + " (input name " + inputName + ")"};
  }
  // The old output screens stay until the copies replace them, each in one step: a
  // caller who connects meanwhile is shown the old screen, never none.
  return count;
}

}  // namespace skorvel
