// The designs of a node's entries that lack a format a run installs: read from the site as a
// run reads it (its control file, CONFIG.RA, the census), without writing anything.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/design_files.h"

namespace skorvel::convert {

struct NodeDesigns {
  std::vector<DesignJob> jobs;     // each counted variant's ANSI file, with the formats its entry installs
  std::vector<std::string> notes;  // lines worth a look that make nothing (a variant without its ANSI file)
  std::string error;               // why the site could not be read; no jobs then
};

/// For the command tail ("#2", upper-cased; empty for the single node): the control file where
/// a run looks first (in SKORVEL, else the working directory: one that only a search of the
/// drive finds is no file this program writes for, as a caller may have put it there), its
/// options and entries with the node character, the text directory from CONFIG.RA, and for
/// each entry its variants 1 to the census's count, with the .asc (ASC Y) and .avt (AVT Y)
/// beside each, all on the drives.
NodeDesigns FindNodeDesigns(dos::RunDrives& drives, std::string_view commandTail);

}  // namespace skorvel::convert
