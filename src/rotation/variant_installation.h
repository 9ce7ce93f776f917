// The installation: the chosen variant copied over the output screens.
#pragma once

#include <optional>
#include <string>

#include "dos/host_file.h"

#include "run/run_context.h"

namespace skorvel {

/// Copies the ANSI variant over the output screen, and the ASCII (or the entry's
/// default DEF + entryNumber + .ASC, `entryNumber` 1 for the first entry) and
/// Avatar variants when their options are on; then shows the "Using file" block. A copy
/// whose source is missing leaves its screen as it was, and a line after "Using file"
/// names the file and the screen (KeptScreenLine); without the ANSI variant nothing is
/// copied and the block names the missing file. A copy that fails otherwise ends the run.
/// Returns what was installed.
EntryOutcome InstallVariant(const RunContext& context, int entryNumber, const std::string& inputName,
                            const std::string& outputName, float variant);

/// The line that says a screen stays on its old design for want of its source: " Missing
/// file: LOGO2.AVT - WELCOME.AVT left as it was" (file names alone, as the report shows them).
std::string KeptScreenLine(const std::string& missingSource, const std::string& screen);

/// The line that says a variant has no ANSI file, so that none of the entry's screens changes:
/// " Missing file: LOGO4.ANS - screens left as they were" (`variant` LOGO4).
std::string MissingVariantLine(const std::string& variant);

/// The default ASCII screen of entry `entryNumber` (1 for the first): TextPath + "DEF" + its number + ".ASC".
std::string DefaultAsciiScreen(const RunContext& context, int entryNumber);

/// The source of the ASCII copy: the variant when it is there and not empty, else the entry's
/// default screen; `emptyVariant` when an empty variant file stands there, which a run deletes.
struct AsciiSourceChoice {
  std::string source;
  bool emptyVariant = false;
  std::optional<dos::OpenedFile> openedVariant;  // the variant as its probe opened it, where it is the source
};
AsciiSourceChoice ChooseAsciiSource(const RunContext& context, int entryNumber, const std::string& variantName);

}  // namespace skorvel
