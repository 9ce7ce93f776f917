// The census of an entry's variants, from a DIR listing read back from the scratch file.
#include "rotation/variant_census.h"

#include "dos/letter_case.h"
#include "run/command_interpreter.h"
#include "run/console.h"
#include "run/files.h"
#include "run/text.h"

namespace skorvel {
namespace {

constexpr std::string_view kNoFiles = "  NO FILES!!!";

}  // namespace

bool IsVariantName(std::string_view line, std::string_view inputName) {
  const std::size_t length = inputName.size();
  if (line.size() <= length) return false;
  if (!dos::EqualIgnoringCase(line.substr(0, length), inputName)) return false;
  return line[length] >= '0' && line[length] <= '9';
}

int TakeCensus(const RunContext& context, const std::string& inputName) {
  int count = 0;
  std::string command;
  command.reserve(4 + context.textPath.size() + inputName.size() + 5);
  command.append("DIR ").append(context.textPath).append(inputName).append("*.ans");
  ReadCommandOutput(command, context.scratchFileName, [&](TextFile& listing) {
    while (!listing.AtEnd())
      if (IsVariantName(listing.ReadLine(), inputName)) ++count;
  });

  if (count == 0) {
    ClearScreen();
    ShowLine();
    Show(kNoFiles);
    throw EarlyEnd{Trim(kNoFiles) + " (input name " + inputName + ")"};
  }
  // The old output screens stay until the copies replace them, each in one step: a
  // caller who connects meanwhile is shown the old screen, never none.
  return count;
}

}  // namespace skorvel
