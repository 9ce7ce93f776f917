// The chosen variant's screens copied into place with DOS copy commands, each made sure of.
#include "rotation/variant_installation.h"

#include <optional>
#include <utility>
#include <vector>

#include "run/command_runner.h"
#include "text/console.h"
#include "text/files.h"
#include "text/number_text.h"
#include "text/text.h"

namespace skorvel {
namespace {

constexpr std::string_view kUsingFile = " Using file  : ";
constexpr std::string_view kMissingFile = " Missing file: ";
constexpr std::string_view kScreensKept = " - screens left as they were";
constexpr std::string_view kScreenKept = " left as it was";

// A copy's source: its name, the file name alone as the report shows it, and the file where a
// look at it just before opened it.
struct Source {
  std::string name;
  std::string shown;
  std::optional<dos::OpenedFile> opened;
};

// An empty variant left on disk is deleted, unless a node beside this one deleted it first.
Source AsciiSource(const RunContext& context, int entryNumber, const std::string& variantName,
                   const std::string& shownVariant) {
  AsciiSourceChoice choice = ChooseAsciiSource(context, entryNumber, variantName);
  if (choice.emptyVariant) DeleteIfPresent(context.drives, variantName);
  if (choice.source == variantName) return {choice.source, shownVariant, std::move(choice.openedVariant)};
  return {choice.source, choice.source.substr(context.textPath.size()), std::nullopt};
}

// Copies the source over one of the entry's screens; one whose source is missing stays as it
// was, and a line of the report says which file it lacked.
void CopyScreen(const RunContext& context, Source source, const std::string& target, const std::string& shownTarget,
                std::vector<std::string>& keptLines, EntryOutcome& outcome) {
  dos::OpenedFile* opened = source.opened ? &*source.opened : nullptr;
  if (CopyFile(context, source.name, target, opened) != CopyResult::kSourceMissing) return;
  keptLines.push_back(KeptScreenLine(source.shown, shownTarget));
  outcome.missingSources.push_back(source.shown);
}

}  // namespace

std::string KeptScreenLine(const std::string& missingSource, const std::string& screen) {
  return Concat({kMissingFile, missingSource, " - ", screen, kScreenKept});
}

std::string MissingVariantLine(const std::string& variant) {
  return Concat({kMissingFile, variant, ".ANS", kScreensKept});
}

std::string DefaultAsciiScreen(const RunContext& context, int entryNumber) {
  return Concat({context.textPath, "DEF", NumberText(static_cast<float>(entryNumber)), ".ASC"});
}

// The probe creates nothing, so that a node beside this one never finds a file of this run's making.
AsciiSourceChoice ChooseAsciiSource(const RunContext& context, int entryNumber, const std::string& variantName) {
  AsciiSourceChoice choice;
  if (std::optional<ProbedFile> probed = ProbeIfPresent(context.drives, variantName, kFirstByteOnly)) {
    if (!probed->empty) {
      // The copy reads the file the probe opened: one open of the variant, and the copy takes
      // the file that was judged not empty.
      choice.source = variantName;
      choice.openedVariant = dos::OpenedFile{std::move(probed->resolved), std::move(probed->file.Host())};
      return choice;
    }
    probed->file.Close();
    choice.emptyVariant = true;
  }
  choice.source = DefaultAsciiScreen(context, entryNumber);
  return choice;
}

EntryOutcome InstallVariant(const RunContext& context, int entryNumber, const std::string& inputName,
                            const std::string& outputName, float variant) {
  const std::string number = NumberText(variant);
  const std::string& text = context.textPath;
  // A variant without its ANSI file (a gap in the numbers, or one removed since the census)
  // changes none of the entry's screens, so that they stay one design; the choice is
  // recorded all the same.
  const bool found = CopyFile(context, Concat({text, inputName, number, ".ans"}),
                              Concat({text, outputName, ".ans"})) == CopyResult::kCopied;
  const std::string variantName = Concat({inputName, number});
  EntryOutcome outcome{outputName, variantName, found, {}};
  std::vector<std::string> keptLines;  // the ASCII and Avatar screens whose source is missing
  if (found && context.asciiScreens)
    CopyScreen(context,
               AsciiSource(context, entryNumber, Concat({text, inputName, number, ".asc"}), Concat({inputName, number, ".ASC"})),
               Concat({text, outputName, ".asc"}), Concat({outputName, ".ASC"}), keptLines, outcome);
  if (found && context.avatarScreens)
    CopyScreen(context,
               {Concat({text, inputName, number, ".avt"}), Concat({inputName, number, ".AVT"}), std::nullopt},
               Concat({text, outputName, ".avt"}), Concat({outputName, ".AVT"}), keptLines, outcome);

  ShowLine();
  ShowLine(found ? Concat({kUsingFile, variantName, ".ANS"}) : MissingVariantLine(variantName));
  for (const std::string& line : keptLines) ShowLine(line);
  ShowLine();
  ShowLine();
  return outcome;
}

}  // namespace skorvel
