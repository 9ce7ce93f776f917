// The check that no entry's output screen is a file that the rotation copies from.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "run/run_context.h"

namespace skorvel {

/// Another node's control file beside this one, and the entries it holds as written (no
/// node character given): the text directory is shared, so their variants are files too that
/// an output screen must not overwrite.
struct NodeControlFile {
  std::string name;
  std::vector<ScreenEntry> entries;
};

/// Ends the run, before any file is changed, when an output name (trimmed, with its node
/// character) is a variant name, as the census counts them, of any entry's input name in
/// this control file or in another node's control file in ProgramDir; or, with ASC Y, is
/// DEF + an entry number, whose ASCII screen is that entry's default screen. The copy
/// would overwrite that design. The message names both. A run without entries lists nothing.
void RefuseOutputNamesOfVariants(const RunContext& context);

/// An output name that is a variant name of an input name, with the places of both entries (0 for the first).
struct VariantOutput {
  std::string outputName;
  std::size_t outputIndex = 0;
  std::string inputName;
  std::size_t inputIndex = 0;
  std::string controlFile;  // the other node's control file that holds the input name; empty: this one
};

/// Every such pair, in entry order of the output names: first against this control file's
/// input names, then against those of each of `others` in turn.
std::vector<VariantOutput> OutputNamesOfVariants(const RunContext& context,
                                                 const std::vector<NodeControlFile>& others = {});

/// An output name whose ASCII screen (with ASC Y) would be the default screen DEF<n>.ASC of entry n.
struct DefaultScreenOutput {
  std::string outputName;
  std::size_t outputIndex = 0;  // 0 for the first
  int entryNumber = 0;          // 1 to 30, of this node or another
};

/// Every such output name, in entry order; none without ASC Y.
std::vector<DefaultScreenOutput> OutputNamesOfDefaultScreens(const RunContext& context);

/// The control files of the other nodes in ProgramDir, read by the control file's rules;
/// `listed` are the paths an attrib listing of ControlFilesCommand gives. Only reads.
std::vector<NodeControlFile> OtherNodesControlFiles(const RunContext& context, const std::vector<std::string>& listed);

}  // namespace skorvel
