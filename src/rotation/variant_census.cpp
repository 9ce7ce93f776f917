// The census of an entry's variants, from a DIR listing read back from the scratch file.
#include "rotation/variant_census.h"

#include "dos/letter_case.h"
#include "run/console.h"
#include "run/files.h"
#include "run/text.h"
#include "run/command_interpreter.h"

namespace skorvel {
namespace {

constexpr std::string_view kNoFiles = "  NO FILES!!!";

// The ASCII output's directory gets a backslash of its own when TextPath lacks one.
std::string AsciiOutputPrefix(const std::string& textPath) {
  return textPath.empty() || textPath.back() != '\\' ? textPath + "\\" : textPath;
}

}  // namespace

bool IsVariantLine(std::string_view line, std::string_view inputName) {
  const std::size_t length = inputName.size();
  if (line.size() <= length) return false;
  if (!dos::EqualIgnoringCase(line.substr(0, length), inputName)) return false;
  return line[length] >= '0' && line[length] <= '9';
}

int TakeCensus(const RunContext& context, const std::string& inputName, const std::string& outputName) {
  int count = 0;
  ReadCommandOutput("DIR " + context.textPath + inputName + "*.ans", context.scratchFileName, [&](TextFile& listing) {
    while (!listing.AtEnd())
      if (IsVariantLine(listing.ReadLine(), inputName)) ++count;
  });

  if (count == 0) {
    ClearScreen();
    ShowLine();
    Show(kNoFiles);
    throw EarlyEnd{};
  }
  RemoveMaybeMissing(context.textPath + outputName + ".ans");
  if (context.asciiOption == "Y") RemoveMaybeMissing(AsciiOutputPrefix(context.textPath) + outputName + ".asc");
  return count;
}

}  // namespace skorvel
