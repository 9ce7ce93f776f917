// The report's layout and labels; the facts come from CheckSite.
#include "check/check_text.h"

#include "check/problems.h"
#include "check/site_files.h"
#include "site/cause_lines.h"
#include "text/number_text.h"
#include "text/text.h"

namespace skorvel::check {
namespace {

// Turns a finished SiteCheck into the whole report, held in one string that nothing here prints.
// The text starts with the title, then gives the site and its entries if the check got started,
// and ends with problems, notes and the exit status. The helpers append to the string they are
// given, so the order of the calls is the order of the lines.
constexpr std::string_view kTitle = "SKORVEL check";
constexpr std::string_view kNothingChanged = ": nothing is changed";
// Every label is padded to 16 characters, the indented entry labels too, so the colons share one
// column; a new label needs the same width.
constexpr std::string_view kControlLabel = " Control file : ";
constexpr std::string_view kStateLabel = " State file   : ";
constexpr std::string_view kSiteLabel = " Running on   : ";
constexpr std::string_view kSysopLabel = " Sysop        : ";
constexpr std::string_view kLocationLabel = " Location     : ";
constexpr std::string_view kTextLabel = " Text files   : ";
constexpr std::string_view kChoiceLabel = " Choice       : ";
constexpr std::string_view kVariantsLabel = "   Variants   : ";
constexpr std::string_view kCreditsLabel = "   Credits    : ";
constexpr std::string_view kMissingLabel = "   Missing    : ";
constexpr std::string_view kNowLabel = "   Now        : ";
constexpr std::string_view kNextLabel = "   Next run   : ";
constexpr std::string_view kKept = "left as it is";

void Line(std::string& text, std::string_view label, const std::string& value) {
  text.append(label).append(value).append("\n");
}

// The bracket names the control file's keyword: CYCLE gives "rotation (CYCLE Y)" when on and "a
// draw by the clock (CYCLE not Y)" when off.
std::string OptionText(bool on, std::string_view onText, std::string_view offText, std::string_view name) {
  return std::string(on ? onText : offText) + " (" + std::string(name) + (on ? " Y)" : " not Y)");
}

// nowVariant is an index into entry.variants that FindHolding sets only together with kVariant, so
// no other case may read it.
std::string HoldingText(const EntryCheck& entry, const ScreenFormat& format) {
  switch (format.now) {
    case Holding::kMissing:
      return "missing";
    case Holding::kVariant:
      return entry.variants[static_cast<std::size_t>(format.nowVariant)].name;
    case Holding::kDefault:
      return LastPart(format.defaultName);
    case Holding::kDiffers:
      break;
  }
  return "differs from every variant";
}

void EntryLines(std::string& text, const EntryCheck& entry) {
  text += "\n Entry " + NumberText(entry.position) + ": " + WithControlsShown(entry.inputName) + " -> " +
          WithControlsShown(entry.outputName) + "\n";
  std::vector<std::string> variants;
  for (const Variant& variant : entry.variants) variants.push_back(variant.name + (variant.chosen ? "" : " (never shown)"));
  // The names and the census count can differ: with files 1, 2 and 4 under rotation the count is
  // 3, yet four names appear, 1 to 3 as choices and 4 as never shown.
  Line(text, kVariantsLabel, (variants.empty() ? std::string("none") : Joined(variants)) + "; the census counts " +
                                 NumberText(entry.count));
  std::vector<std::string> credits;
  for (const Variant& variant : entry.variants)
    if (!variant.credits.empty()) credits.push_back(variant.name + " " + WithControlsShown(variant.credits));
  if (!credits.empty()) Line(text, kCreditsLabel, Joined(credits, "; "));
  // With a count of zero CheckEntry returns before it fills the formats or the next choice, so the
  // lines below would have nothing to tell.
  if (entry.count == 0) return;
  Line(text, kMissingLabel, entry.missingNumbers.empty() ? "none" : Joined(entry.missingNumbers));
  std::vector<std::string> now;
  for (const ScreenFormat& format : entry.formats) now.push_back(LastPart(format.outputName) + " " + HoldingText(entry, format));
  Line(text, kNowLabel, Joined(now, "; "));
  // A draw can't be foretold, so only its range is given: 12 counted files still read as 1 to 9.
  // FindNext sets no next variant or sources in this case.
  if (!entry.rotation) {
    Line(text, kNextLabel, "a draw by the clock among " + entry.inputName + "1 to " + entry.inputName +
                               NumberText(entry.drawnUpTo));
    return;
  }
  std::vector<std::string> next;
  // An empty nextSource means the run copies nothing onto that screen; when the next variant lacks
  // its ANSI file, this holds for every format of the entry.
  for (const ScreenFormat& format : entry.formats)
    next.push_back(LastPart(format.outputName) + " " +
                   (format.nextSource.empty() ? std::string(kKept) : "from " + LastPart(format.nextSource)));
  Line(text, kNextLabel, entry.inputName + entry.nextVariant + " (rotation after " + NumberText(entry.lastVariant) +
                             "): " + Joined(next, "; "));
}

void ListLines(std::string& text, std::string_view heading, const std::vector<std::string>& lines) {
  text += "\n ";
  text += heading;
  text += lines.empty() ? ": none\n" : " (" + NumberText(static_cast<int>(lines.size())) + "):\n";
  for (const std::string& line : lines) text += "   " + line + "\n";
}

}  // namespace

std::string CheckText(const SiteCheck& check) {
  const RunContext& context = check.context;
  std::string text(kTitle);
  text += context.nodeMode ? " of node " + context.nodeSuffix : std::string(" of the single node");
  text += kNothingChanged;
  text += "\n\n";
  if (!check.controlFile.empty()) Line(text, kControlLabel, check.controlFile + ", " + check.controlFound);
  // A check that did not get started skips the site and its entries, but still reports its
  // problems and exit status.
  if (check.started) {
    // A negative count stands for a state file that is absent; an empty one would show as 0
    // numbers.
    Line(text, kStateLabel,
         check.stateFile + (check.stateNumbers < 0 ? ", not there yet"
                                                   : ", " + NumberText(check.stateNumbers) + " numbers"));
    // CONFIG.RA's fields are outside text: a line end or an escape in one is shown, never acted on,
    // so that no field adds a line to the report or steers the terminal.
    Line(text, kSiteLabel, WithControlsShown(context.siteInfo.systemName));
    Line(text, kSysopLabel, WithControlsShown(context.siteInfo.sysopName));
    Line(text, kLocationLabel, WithControlsShown(context.siteInfo.location));
    Line(text, kTextLabel, context.textPath);
    Line(text, kChoiceLabel, OptionText(context.cycle, "rotation", "a draw by the clock", "CYCLE") + "; " +
                                 OptionText(context.asciiScreens, "ASCII screens", "no ASCII screens", "ASC") + "; " +
                                 OptionText(context.avatarScreens, "Avatar screens", "no Avatar screens", "AVT"));
    for (const EntryCheck& entry : check.entries) EntryLines(text, entry);
  }
  ListLines(text, "Problems", check.problems);
  // Problems are listed even when there are none, as "none"; notes appear only when there are
  // some.
  if (!check.notes.empty()) ListLines(text, "Notes", check.notes);
  // RunCheck returns this same ExitStatus, so the printed number matches the program's. Any value
  // but 1 or 2 reads as "all is well", so a new status needs its own wording here.
  const int status = ExitStatus(check);
  text += "\n Exit status " + NumberText(status) +
          (status == 2 ? ": a run could not start" : status == 1 ? ": a run meets the problems above" : ": all is well") +
          "\n";
  return text;
}

}  // namespace skorvel::check
