// The chosen variant's screens copied into place with DOS copy commands, output discarded.
#include "rotation/variant_installation.h"

#include "run/console.h"
#include "run/files.h"
#include "run/number_text.h"
#include "run/command_interpreter.h"

namespace skorvel {
namespace {

constexpr std::string_view kUsingFile = " Using file  : ";

// An ASCII variant that is missing or empty gives way to the entry's default screen. The
// probe creates nothing, so that a node beside this one never finds a file of this run's
// making; an empty variant left on disk is deleted, unless such a node deleted it first.
std::string AsciiSource(const RunContext& context, int position, const std::string& variantName) {
  if (std::optional<ProbedFile> probed = ProbeIfPresent(variantName)) {
    probed->file.Close();
    if (!probed->empty) return variantName;
    DeleteIfPresent(variantName);
  }
  return context.textPath + "DEF" + NumberText(static_cast<float>(position)) + ".ASC";
}

}  // namespace

void InstallVariant(const RunContext& context, int position, const std::string& inputName,
                    const std::string& outputName, float variant) {
  const std::string& text = context.textPath;
  const std::string number = NumberText(variant);
  RunCommand("copy " + text + inputName + number + ".ans " + text + outputName + ".ans>nul");
  if (context.asciiOption == "Y") {
    const std::string source = AsciiSource(context, position, text + inputName + number + ".asc");
    RunCommand("copy " + source + " " + text + outputName + ".asc>nul");
  }
  if (context.avatarOption == "Y")
    RunCommand("copy " + text + inputName + number + ".avt " + text + outputName + ".avt>nul");

  ShowLine();
  Show(kUsingFile);
  Show(inputName);
  Show(number);
  ShowLine(".ANS");
  ShowLine();
  ShowLine();
}

}  // namespace skorvel
