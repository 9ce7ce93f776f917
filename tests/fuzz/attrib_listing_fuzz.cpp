// Fuzzes the search's test of attrib listing lines: which line names a control file for the node, and its path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "site/control_file_search.h"
#include "text/files.h"
#include "text/text.h"

using skorvel::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the node: none, 1, 2, 3 or the byte itself.
  static const char* const kNodes[] = {"", "1", "2", "3"};
  skorvel::RunContext context(skorvel::fuzz::Drive().Drives());
  context.nodeSuffix = data[0] < 4 ? kNodes[data[0]] : std::string(1, static_cast<char>(data[0]));
  context.nodeMode = !context.nodeSuffix.empty();
  const std::string expected = context.nodeMode ? "SKORVEL" + context.nodeSuffix + ".CTL" : std::string("SKORVEL.CTL");

  skorvel::TextFile listing =
      skorvel::TextFile::OverBytes(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), "WHERE.CTL");
  while (!listing.AtEnd()) {
    const std::string line = listing.ReadLine();
    const std::string path = skorvel::FittingPath(context, line);
    if (path.empty()) continue;
    Require(context.nodeSuffix.empty() || context.nodeSuffix == "1" || context.nodeSuffix == "2",
            "only the single node and nodes 1 and 2 can be found");
    Require(skorvel::UpperCase(line).ends_with(expected), "the line names the node's own control file");
    Require(line.size() > 8 && line.ends_with(path) && path.size() <= line.size() - 8,
            "the path is the end of the line after its first 8 columns");
    Require(path.front() != ' ', "no blank before the path");
  }
  return 0;
}
