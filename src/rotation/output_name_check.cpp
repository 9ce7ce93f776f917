// An output name whose screens would overwrite a file the rotation reads: WELC with the node
// character 1 is WELC1, variant 1 of WELC, which the first run would copy over for good; DEF2
// with ASC Y writes DEF2.ASC, the default ASCII screen of entry 2; and the text directory is
// shared by every node, so another node's variants count as much as this node's own.
#include "rotation/output_name_check.h"

#include <string>
#include <vector>

#include "dos/letter_case.h"
#include "rotation/variant_census.h"
#include "site/control_file_reader.h"
#include "site/control_file_search.h"
#include "text/console.h"
#include "text/number_text.h"
#include "text/text.h"

namespace skorvel {
namespace {

std::string EntryNumber(std::size_t number) { return "entry " + NumberText(static_cast<float>(number)); }

[[noreturn]] void EndOnOutputName(const std::string& outputName, std::size_t outputIndex, const std::string& whatItIs) {
  const std::string reason = "Output name " + outputName + " (" + EntryNumber(outputIndex + 1) + ") " + whatItIs;
  ShowLine();
  ShowLine(" " + reason);
  ShowLine(" and would overwrite it: choose another output name. Nothing was changed.");
  ShowLine();
  throw EarlyEnd{reason};
}

// Every output name against every input name of `entries`: each input name is trimmed once.
void FindVariantsOf(const std::vector<std::string>& outputNames, const std::vector<ScreenEntry>& entries,
                    const std::string& controlFile, std::vector<VariantOutput>& found) {
  std::vector<std::string> inputNames;
  for (const ScreenEntry& entry : entries) inputNames.push_back(Trim(entry.inputName));
  for (std::size_t out = 0; out < outputNames.size(); ++out)
    for (std::size_t in = 0; in < inputNames.size(); ++in)
      if (IsVariantName(outputNames[out], inputNames[in]))
        found.push_back(VariantOutput{outputNames[out], out, inputNames[in], in, controlFile});
}

std::vector<std::string> TrimmedOutputNames(const RunContext& context) {
  std::vector<std::string> names;
  for (const ScreenEntry& entry : context.entries) names.push_back(Trim(entry.outputName));
  return names;
}

}  // namespace

std::vector<VariantOutput> OutputNamesOfVariants(const RunContext& context, const std::vector<NodeControlFile>& others) {
  std::vector<VariantOutput> found;
  const std::vector<std::string> outputNames = TrimmedOutputNames(context);
  FindVariantsOf(outputNames, context.entries, "", found);
  for (const NodeControlFile& other : others) FindVariantsOf(outputNames, other.entries, other.name, found);
  return found;
}

// With ASC Y an output's ASCII screen is output name + .ASC: DEF1 to DEF30 would be a default
// screen, of this node's entries or of another node's. The number is read from the name, as
// NumberText writes an entry's: digits without a leading zero.
std::vector<DefaultScreenOutput> OutputNamesOfDefaultScreens(const RunContext& context) {
  std::vector<DefaultScreenOutput> found;
  if (!context.asciiScreens) return found;
  const std::vector<std::string> outputNames = TrimmedOutputNames(context);
  for (std::size_t out = 0; out < outputNames.size(); ++out) {
    const std::string& name = outputNames[out];
    if (name.size() < 4 || name.size() > 5 || !dos::EqualIgnoringCase(name.substr(0, 3), "DEF") || name[3] == '0') continue;
    int number = 0;
    for (std::size_t at = 3; at < name.size() && number >= 0; ++at)
      number = name[at] >= '0' && name[at] <= '9' ? number * 10 + (name[at] - '0') : -1;
    if (number >= 1 && number <= static_cast<int>(kMaxEntries)) found.push_back(DefaultScreenOutput{name, out, number});
  }
  return found;
}

std::vector<NodeControlFile> OtherNodesControlFiles(const RunContext& context, const std::vector<std::string>& listed) {
  std::vector<NodeControlFile> others;
  for (const std::string& path : listed) {
    // This node's own: the listing is of the directory where its control file was found (a
    // file found by the search elsewhere has no namesake there, or the run would have read it).
    if (dos::EqualIgnoringCase(LastPart(path), LastPart(context.controlFileName))) continue;
    others.push_back(NodeControlFile{path, EntriesOfControlFile(context.drives, path)});
  }
  return others;
}

void RefuseOutputNamesOfVariants(const RunContext& context) {
  if (context.entries.empty()) return;
  const std::vector<NodeControlFile> others = OtherNodesControlFiles(context, ControlFilesInProgramDir(context));
  const std::vector<VariantOutput> variants = OutputNamesOfVariants(context, others);
  if (!variants.empty()) {
    const VariantOutput& first = variants.front();
    const std::string where = EntryNumber(first.inputIndex + 1) + (first.controlFile.empty() ? "" : " of " + first.controlFile);
    EndOnOutputName(first.outputName, first.outputIndex, "is a variant of input name " + first.inputName + " (" + where + ")");
  }
  const std::vector<DefaultScreenOutput> defaults = OutputNamesOfDefaultScreens(context);
  if (!defaults.empty()) {
    const DefaultScreenOutput& first = defaults.front();
    EndOnOutputName(first.outputName, first.outputIndex,
                    "is the default ASCII screen DEF" + NumberText(static_cast<float>(first.entryNumber)) + ".ASC of " +
                        EntryNumber(static_cast<std::size_t>(first.entryNumber)));
  }
}

}  // namespace skorvel
