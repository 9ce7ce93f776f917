// Control files, variants and expected console output for tests of whole rotation runs.
#include "support/rotation_site.h"

namespace skorvel::testing {

// Builds both sides of a rotation test: the control file and numbered variants that a run reads,
// and the console text expected from it. RunHeader followed by an EntryReport or GapReport per
// entry spells out a run's output, so spacing and CR LF count byte for byte. WriteVariants is the
// one function here that touches the drive; the others just return strings.
std::string ControlFile(const std::string& cycle, const std::string& ascii, const std::string& avatar,
                        const std::vector<EntryNames>& entries) {
  std::string bytes = "; screens of the test site\r\n";
  if (!cycle.empty()) bytes += "CYCLE " + cycle + "\r\n";
  if (!ascii.empty()) bytes += "ASC " + ascii + "\r\n";
  if (!avatar.empty()) bytes += "AVT " + avatar + "\r\n";
  for (const EntryNames& entry : entries)
    bytes += "INPUT NAME " + entry.inputName + "\r\nOUTPUT NAME " + entry.outputName + "\r\n";
  return bytes;
}

// A Ctrl-Z and a NUL with bytes after them: a copy that is not byte for byte shows.
std::string VariantBytes(const std::string& name) {
  // The length 6 is given because a bare literal would stop at the NUL and lose the four letters
  // after it.
  return "screen " + name + "\r\n" + std::string("\x1a\0tail", 6);
}

void WriteVariants(const TempDrive& site, const std::string& inputName, const std::vector<int>& numbers,
                   const std::string& extension, const std::string& textDirectory) {
  for (const int number : numbers) {
    // LOGO, 3 and .ans give LOGO3.ans; the number gets no leading zeros.
    const std::string name = inputName + std::to_string(number) + extension;
    site.Write(textDirectory + name, VariantBytes(name));
  }
}

std::string RunHeader(const ConfigRaFields& fields) { return std::string(kBannerOutput) + SiteReport(fields); }

namespace {

std::string EntryHeader(const std::string& inputName, const std::string& outputName) {
  return " Input file  : " + inputName + "*.ANS\r\n Output file : " + outputName + ".ANS\r\n\r\n";
}

}  // namespace

std::string EntryReport(const std::string& inputName, const std::string& outputName, const std::string& usedFile,
                        const std::vector<KeptScreen>& kept) {
  std::string report = EntryHeader(inputName, outputName) + " Using file  : " + usedFile + ".ANS\r\n";
  for (const KeptScreen& screen : kept)
    report += " Missing file: " + screen.missingFile + " - " + screen.screen + " left as it was\r\n";
  // The last line already ends in CR LF, so these two leave two empty lines after the entry, as in
  // GapReport.
  return report + "\r\n\r\n";
}

std::string GapReport(const std::string& inputName, const std::string& outputName, const std::string& missingFile) {
  return EntryHeader(inputName, outputName) + " Missing file: " + missingFile +
         ".ANS - screens left as they were\r\n\r\n\r\n";
}

}  // namespace skorvel::testing
