// The chosen variant's screens copied into place with DOS copy commands, each made sure of.
#include "rotation/variant_installation.h"

#include <optional>

#include "run/command_interpreter.h"
#include "run/console.h"
#include "run/files.h"
#include "run/number_text.h"

namespace skorvel {
namespace {

constexpr std::string_view kUsingFile = " Using file  : ";
constexpr std::string_view kMissingFile = " Missing file: ";
constexpr std::string_view kScreensKept = " - screens left as they were";

// A screen's name with each format's extension in turn, made in one buffer.
class ScreenName {
 public:
  ScreenName(std::string_view directory, std::string_view name, std::string_view number = {}) {
    text_.reserve(directory.size() + name.size() + number.size() + 4);
    text_.append(directory).append(name).append(number);
    stem_ = text_.size();
  }
  const std::string& With(std::string_view extension) {
    text_.resize(stem_);
    text_ += extension;
    return text_;
  }

 private:
  std::string text_;
  std::size_t stem_ = 0;
};

// An empty variant left on disk is deleted, unless a node beside this one deleted it first.
std::string AsciiSource(const RunContext& context, int entryNumber, const std::string& variantName) {
  const AsciiSourceChoice choice = ChooseAsciiSource(context, entryNumber, variantName);
  if (choice.emptyVariant) DeleteIfPresent(variantName);
  return choice.source;
}

}  // namespace

std::string DefaultAsciiScreen(const RunContext& context, int entryNumber) {
  return context.textPath + "DEF" + NumberText(static_cast<float>(entryNumber)) + ".ASC";
}

// The probe creates nothing, so that a node beside this one never finds a file of this run's making.
AsciiSourceChoice ChooseAsciiSource(const RunContext& context, int entryNumber, const std::string& variantName) {
  AsciiSourceChoice choice;
  if (std::optional<ProbedFile> probed = ProbeIfPresent(variantName, kFirstByteOnly)) {
    probed->file.Close();
    if (!probed->empty) {
      choice.source = variantName;
      return choice;
    }
    choice.emptyVariant = true;
  }
  choice.source = DefaultAsciiScreen(context, entryNumber);
  return choice;
}

EntryOutcome InstallVariant(const RunContext& context, int entryNumber, const std::string& inputName,
                            const std::string& outputName, float variant) {
  const std::string number = NumberText(variant);
  ScreenName variantName(context.textPath, inputName, number);
  ScreenName output(context.textPath, outputName);
  // A variant without its ANSI file (a gap in the numbers) changes none of the entry's
  // screens, so that they stay one design; the choice is recorded all the same.
  const bool found = CopyFile(variantName.With(".ans"), output.With(".ans")) == CopyResult::kCopied;
  if (found && context.asciiScreens)
    CopyFile(AsciiSource(context, entryNumber, variantName.With(".asc")), output.With(".asc"));
  if (found && context.avatarScreens) CopyFile(variantName.With(".avt"), output.With(".avt"));

  ShowLine();
  Show(found ? kUsingFile : kMissingFile);
  Show(inputName);
  Show(number);
  Show(".ANS");
  ShowLine(found ? "" : kScreensKept);
  ShowLine();
  ShowLine();
  return EntryOutcome{outputName, inputName + number, found};
}

}  // namespace skorvel
