// Fuzzes the census's test of DIR listing lines: which lines count as variants of an input name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "rotation/variant_census.h"
#include "text/files.h"
#include "text/text.h"

using skorvel::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first line is the input name; the rest is the listing.
  skorvel::TextFile listing =
      skorvel::TextFile::OverBytes(std::string(reinterpret_cast<const char*>(data), size), "X.LAX");
  if (listing.AtEnd()) return 0;
  const std::string inputName = listing.ReadLine();
  const std::string upperName = skorvel::UpperCase(inputName);
  while (!listing.AtEnd()) {
    const std::string line = listing.ReadLine();
    const bool counted = skorvel::IsVariantName(line, inputName);
    const bool named = line.size() > inputName.size() &&
                       skorvel::UpperCase(line.substr(0, inputName.size())) == upperName &&
                       line[inputName.size()] >= '0' && line[inputName.size()] <= '9';
    Require(counted == named, "a line counts when it begins with the name, in any case, and a digit follows");
  }
  return 0;
}
