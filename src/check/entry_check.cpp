// An entry checked the way a run walks it: the census's listing, the choice's rule and the
// installation's sources, each from the run's own functions, with nothing copied or deleted.
#include "check/entry_check.h"

#include <algorithm>

#include "check/site_files.h"
#include "dos/command/interpreter.h"
#include "dos/dos_name.h"
#include "dos/host_file.h"
#include "dos/host_path.h"
#include "rotation/variant_census.h"
#include "rotation/variant_choice.h"
#include "rotation/variant_installation.h"
#include "run/command_runner.h"
#include "site/cause_lines.h"
#include "text/number_text.h"
#include "text/sauce_record.h"
#include "text/text.h"

namespace skorvel::check {
namespace {

constexpr int kClockDigits = 9;  // the clock draws only 1 to 9
// These endings also tell the formats apart: MakeFormat stores one in format.extension, and
// SourceFor and TellMissingSources compare it with kAscii or kAvatar.
constexpr std::string_view kAnsi = ".ans";
constexpr std::string_view kAscii = ".asc";
constexpr std::string_view kAvatar = ".avt";

std::string EntryLabel(int position) { return "entry " + NumberText(static_cast<float>(position)) + ": "; }

// The file name a DIR line names: the base name (the whole of a long one), a dot, the extension.
std::string ListedName(const std::string& line, std::size_t inputLength) {
  // The search starts after the input name, so a blank inside that name does not end the base. For
  // "LOGO1    ANS  1,234" and an input length of 4, the base ends at 5, the extension starts at 9,
  // and the result is "LOGO1.ANS". The min turns "no blank found" into the end of the line.
  const std::size_t baseEnd = std::min(line.find(' ', inputLength), line.size());
  const std::size_t extension = line.find_first_not_of(' ', baseEnd);
  // Nothing but blanks after the base means no extension, so the name is returned without a dot.
  if (extension == std::string::npos) return line.substr(0, baseEnd);
  const std::size_t extensionEnd = std::min(line.find(' ', extension), line.size());
  return line.substr(0, baseEnd) + "." + line.substr(extension, extensionEnd - extension);
}

// Without a dot, rfind gives npos and the whole name comes back.
std::string BaseOf(const std::string& name) { return name.substr(0, name.rfind('.')); }

// How a DOS emulator shows a name longer than 8 + 3: six characters, "~1", three of the extension.
std::string Shortened(const std::string& name) {
  const std::string last = LastPart(name);
  const std::size_t dot = last.rfind('.');
  // A missing dot is npos, the largest size, so the cut then falls at six characters at most.
  // "longlogo1.html" becomes "LONGLO~1.HTM", while "ab.html" stops at its dot and becomes
  // "AB~1.HTM".
  const std::string base = dos::UpperLetters(last.substr(0, std::min<std::size_t>(dot, 6)));
  if (dot == std::string::npos) return base + "~1";
  return base + "~1." + dos::UpperLetters(last.substr(dot + 1, 3));
}

void TellLongCopy(const std::string& source, const std::string& target, DistinctLines& problems) {
  const std::size_t length = 5 + source.size() + 1 + target.size() + 4;  // "copy " ... " " ... ">nul"
  if (length > kMaxCommandLine)
    problems.Add("the copy of " + source + " to " + target +
                 " makes a command line over 124 characters: " + RunEndsWith(dos::kIllegalFunctionCall));
}

// Which variant's bytes (or the default screen's) an output screen holds.
void FindHolding(dos::RunDrives& drives, ScreenFormat& format) {
  const std::optional<std::string> now = BytesOf(drives, format.outputName);
  if (!now) return;
  for (std::size_t i = 0; i < format.variantFiles.size(); ++i) {
    if (format.variantFiles[i].empty() || BytesOf(drives, format.variantFiles[i]) != now) continue;
    format.now = Holding::kVariant;
    format.nowVariant = static_cast<int>(i);
    return;
  }
  if (format.defaultPresent && BytesOf(drives, format.defaultName) == now) {
    format.now = Holding::kDefault;
    return;
  }
  format.now = Holding::kDiffers;
}

// Case is ignored because one spelling comes from the control file and the other from the
// directory listing: "logo1" must meet "LOGO1". The result is -1 when no variant has the name.
int IndexOf(const EntryCheck& entry, const std::string& name) {
  for (std::size_t i = 0; i < entry.variants.size(); ++i)
    if (dos::EqualIgnoringCase(entry.variants[i].name, name)) return static_cast<int>(i);
  return -1;
}

// The census's files: 1 to the numbers the choice can give, then the counted files it never gives.
void ListVariants(EntryCheck& entry, const std::vector<std::string>& listed, DistinctLines& problems) {
  const int chosenUpTo = entry.rotation ? entry.count : std::min(entry.count, kClockDigits);
  for (int number = 1; number <= chosenUpTo; ++number)
    entry.variants.push_back(Variant{entry.inputName + NumberText(static_cast<float>(number)), true, {}});
  for (const std::string& line : listed) {
    const std::string name = ListedName(line, entry.inputName.size());
    if (IndexOf(entry, BaseOf(name)) >= 0) continue;
    entry.variants.push_back(Variant{BaseOf(name), false, {}});
    const std::string range = "1 to " + NumberText(static_cast<float>(chosenUpTo));
    problems.Add(EntryLabel(entry.position) + name + " is never shown: the " +
                 (entry.rotation ? "rotation takes " + range + " (one number per counted file)"
                                 : "clock draws " + range));
  }
}

// Each design's credits from the SAUCE record of its ANSI file, where it has one.
void ReadCredits(dos::RunDrives& drives, EntryCheck& entry) {
  const ScreenFormat& ansi = entry.formats.front();
  for (std::size_t i = 0; i < entry.variants.size(); ++i) {
    if (ansi.variantFiles[i].empty()) continue;
    const std::optional<std::string> bytes = BytesOf(drives, ansi.variantFiles[i]);
    if (!bytes) continue;
    if (const std::optional<SauceRecord> sauce = SplitDesign(*bytes).sauce) entry.variants[i].credits = CreditsOf(*sauce);
  }
}

ScreenFormat MakeFormat(const RunContext& context, const EntryCheck& entry, std::string_view extension) {
  ScreenFormat format;
  format.extension = extension;
  format.outputName = context.textPath + entry.outputName + std::string(extension);
  format.outputPresent = IsPresent(context.drives, format.outputName);
  for (const Variant& variant : entry.variants) {
    const std::string name = context.textPath + variant.name + std::string(extension);
    format.variantFiles.push_back(IsPresent(context.drives, name) ? name : std::string());
  }
  if (extension == kAscii) {
    format.defaultName = DefaultAsciiScreen(context, entry.position);
    format.defaultPresent = IsPresent(context.drives, format.defaultName);
  }
  FindHolding(context.drives, format);
  return format;
}

// The source a run copies for the variant named `variant` in one format; empty where it leaves
// the screen as it was.
std::string SourceFor(const RunContext& context, const EntryCheck& entry, const ScreenFormat& format,
                      const std::string& variant) {
  const std::string name = context.textPath + variant + format.extension;
  if (format.extension != kAscii) return IsPresent(context.drives, name) ? name : std::string();
  const AsciiSourceChoice choice = ChooseAsciiSource(context, entry.position, name);
  return IsPresent(context.drives, choice.source) ? choice.source : std::string();
}

// The line a run shows for a screen kept on its old design, for the first of the variants
// that lack their file.
std::string RunSays(const std::string& missing, const std::string& screen, std::size_t variants) {
  return std::string("; a run says") + (variants == 1 ? "" : ", for the first,") + " \"" +
         Trim(KeptScreenLine(missing, screen)) + "\"";
}

// What the chosen variants lack in the formats beside ANSI, which a run tells after "Using
// file" and goes on: one line per entry and kind, naming the files.
void TellMissingSources(const RunContext& context, const EntryCheck& entry, DistinctLines& problems) {
  std::vector<std::string> empty, noAscii, noAvatar;
  std::string defaultName;
  std::string firstNoAvatar;  // as the run's line names it
  for (const Variant& variant : entry.variants) {
    if (!variant.chosen || !IsPresent(context.drives, context.textPath + variant.name + std::string(kAnsi))) continue;
    for (const ScreenFormat& format : entry.formats) {
      const std::string name = context.textPath + variant.name + format.extension;
      if (format.extension == kAscii) {
        const AsciiSourceChoice choice = ChooseAsciiSource(context, entry.position, name);
        if (choice.emptyVariant) empty.push_back(name);
        if (!IsPresent(context.drives, choice.source)) noAscii.push_back(LastPart(name));
        defaultName = format.defaultName;
      } else if (format.extension == kAvatar && !IsPresent(context.drives, name)) {
        noAvatar.push_back(LastPart(name));
        if (firstNoAvatar.empty()) firstNoAvatar = variant.name + ".AVT";
      }
    }
  }
  const std::string label = EntryLabel(entry.position);
  // The missing formats of a design that has its ANSI file can be made from it.
  const std::string node = context.nodeMode ? " '#" + context.nodeSuffix + "'" : "";
  const std::string makeIt = "; make it with `skorvel-convert" + node + "`";
  for (const std::string& name : empty) problems.Add(label + name + " is empty: a run that installs it deletes it");
  if (!noAscii.empty())
    problems.Add(label + "neither " + Joined(noAscii) + " nor " + defaultName + " is there: with " +
                 (noAscii.size() == 1 ? "that variant" : "those variants") + " the ASCII screen stays on the design before" +
                 RunSays(LastPart(defaultName), entry.outputName + ".ASC", 1) + makeIt);
  if (!noAvatar.empty())
    problems.Add(label + Joined(noAvatar) + (noAvatar.size() == 1 ? " is" : " are") + " missing: with " +
                 (noAvatar.size() == 1 ? "that variant" : "those variants") +
                 " the Avatar screen stays on the design before while the ANSI screen changes" +
                 RunSays(firstNoAvatar, entry.outputName + ".AVT", noAvatar.size()) + makeIt);
}

// The copy a run makes onto the screen: the next run's, else (a draw by the clock, or a rotation
// that leaves the screen this time) that of the first variant there is a source for.
std::string SourceOfACopy(const RunContext& context, const EntryCheck& entry, const ScreenFormat& format) {
  if (!format.nextSource.empty()) return format.nextSource;
  for (const Variant& variant : entry.variants) {
    if (!variant.chosen || !IsPresent(context.drives, context.textPath + variant.name + std::string(kAnsi))) continue;
    if (std::string source = SourceFor(context, entry, format, variant.name); !source.empty()) return source;
  }
  return {};
}

// A screen that refuses its copy (a directory at its name, a read-only file, a text directory
// this user cannot write) ends the run at that copy, with the refusal a replacement meets; the
// entry's later screens are not reached then.
void TellScreensToReplace(const RunContext& context, const EntryCheck& entry, DistinctLines& problems) {
  bool refused = false;
  for (const ScreenFormat& format : entry.formats) {
    const std::string host = HostPathOf(context.drives, format.outputName);
    if (host.empty()) continue;
    const std::string source = SourceOfACopy(context, entry, format);
    try {
      dos::CheckReplaceable(context.drives, format.outputName);
    } catch (const dos::Failure& refusal) {
      // A draw by the clock copies the variant it draws: the place names one of them.
      const std::string place = source.empty() ? std::string() : CopyPlace(source, format.outputName);
      const std::string ending =
          source.empty()  ? RunEndsWith(refusal.code) + " at the copy of a variant there"
          : entry.rotation ? RunEndsWith(dos::Failure{refusal.code, place})
                           : RunEndsWith(refusal.code) + " at the copy of the variant the clock draws, such as " + place;
      const std::string directory(dos::HostDirectoryOf(host));
      const std::string unwritable = "the text directory " + directory + " cannot be written by this user";
      if (!CanWriteHostDirectory(context.drives, directory)) {
        // The entry's screens share the directory: its first copy is the one a run meets.
        if (!refused) problems.Add(unwritable + ": " + ending);
      } else {
        const bool afterAnsi = !refused && format.extension != kAnsi && !format.nextSource.empty();
        problems.Add(format.outputName + RefusalCause(context.drives, format.outputName) + ": " + ending +
                     (afterAnsi ? ", after it installs the ANSI screen" : "") +
                     (dos::IsDirectoryName(context.drives, format.outputName) ? "" : "; chown it to the BBS's user"));
      }
      refused = true;
    }
    TellLongName(format.outputName, problems);
    for (const std::string& file : format.variantFiles)
      if (!file.empty()) TellLongName(file, problems);
    if (format.defaultPresent) TellLongName(format.defaultName, problems);
  }
}

// The next run's choice: by rotation a number and its sources, by the clock the range it draws.
void FindNext(const RunContext& context, EntryCheck& entry, DistinctLines& problems) {
  if (!entry.rotation) {
    entry.drawnUpTo = std::min(entry.count, kClockDigits);
    return;
  }
  const float next = Rotate(entry.lastVariant, entry.count);
  entry.nextVariant = NumberText(next);
  const std::string variant = entry.inputName + entry.nextVariant;
  const std::string ansi = context.textPath + variant + std::string(kAnsi);
  const std::string after = EntryLabel(entry.position) + "the state number " + NumberText(entry.lastVariant) +
                            " makes the next variant " + variant;
  // The run's copy looks for the source so: a name no DOS name can be fails there, and every
  // run after fails so too, as the state file stays as it is.
  bool present = false;
  try {
    present = dos::FileExists(context.drives, ansi);
  } catch (const dos::Failure& failure) {
    problems.Add(after + ", which no DOS name can be: " + RunEndsWith(failure) + ", and so does every run until " +
                 "the state file is mended");
    return;
  }
  // A variant without its ANSI file changes none of the entry's screens.
  if (!present) {
    if (std::find(entry.missingNumbers.begin(), entry.missingNumbers.end(), variant) == entry.missingNumbers.end())
      problems.Add(after + ", which has no ANSI file: a run says \"" + Trim(MissingVariantLine(variant)) +
                   "\"; the run records it all the same, and a later run comes round to variant 1");
    return;
  }
  for (ScreenFormat& format : entry.formats) {
    format.nextSource = SourceFor(context, entry, format, variant);
    if (format.nextSource.empty()) continue;
    format.nextVariant = dos::EqualIgnoringCase(format.nextSource, format.defaultName) ? -1 : IndexOf(entry, variant);
    TellLongCopy(format.nextSource, format.outputName, problems);
  }
}

}  // namespace

void TellLongName(const std::string& name, DistinctLines& problems) {
  if (!LongerThanDosName(name)) return;
  problems.Add(LastPart(name) + " is longer than 8 + 3: a DOS emulator shows it as " + Shortened(name) +
               ", and a program inside it does not find it by this name");
}

EntryCheck CheckEntry(const RunContext& context, int position, DistinctLines& problems) {
  const ScreenEntry& configured = context.entries[static_cast<std::size_t>(position - 1)];
  EntryCheck entry;
  entry.position = position;
  entry.inputName = Trim(configured.inputName);
  entry.outputName = Trim(configured.outputName);
  entry.lastVariant = configured.lastVariant;
  entry.rotation = context.cycle;
  const std::string label = EntryLabel(position);

  const std::string command = CensusCommand(context, entry.inputName);
  // The run's line carries the redirection into its scratch file, which counts too.
  const std::string shelled = command + ">" + context.scratchFileName;
  if (shelled.size() > kMaxCommandLine)
    problems.Add(label + "the census line \"" + shelled + "\" is over 124 characters: " +
                 RunEndsWith(dos::Failure{dos::kIllegalFunctionCall, "SHELL " + shelled}));
  std::vector<std::string> listed;
  try {
    TextFile listing = TextFile::OverBytes(dos::command::ListInMemory(context.drives, command), command);
    entry.count = CountVariants(listing, entry.inputName, &listed);
  } catch (const dos::Failure& failure) {
    problems.Add(label + RunEndsWith(failure));
    return entry;
  }
  if (entry.count == 0) {
    const std::string shown = WithControlsShown(entry.inputName);
    problems.Add(label + "no variant " + shown + "1.ANS, " + shown + "2.ANS, ... in " +
                 context.textPath + ": a run ends here with \"" + std::string(kNoFiles) + "\"");
    return entry;
  }
  ListVariants(entry, listed, problems);
  for (const Variant& variant : entry.variants)
    if (variant.chosen && !IsPresent(context.drives, context.textPath + variant.name + std::string(kAnsi))) {
      entry.missingNumbers.push_back(variant.name);
      problems.Add(label + variant.name + ".ANS is missing (the census counts " +
                   NumberText(static_cast<float>(entry.count)) + " files): when " + variant.name +
                   " comes up, a run leaves the screens as they were");
    }

  entry.formats.push_back(MakeFormat(context, entry, kAnsi));
  ReadCredits(context.drives, entry);
  if (context.asciiScreens) entry.formats.push_back(MakeFormat(context, entry, kAscii));
  if (context.avatarScreens) entry.formats.push_back(MakeFormat(context, entry, kAvatar));
  TellMissingSources(context, entry, problems);
  FindNext(context, entry, problems);
  TellScreensToReplace(context, entry, problems);
  return entry;
}

}  // namespace skorvel::check
