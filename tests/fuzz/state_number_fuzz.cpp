// Fuzzes the state file number reader: any bytes read as numbers by the state file's rules,
// and each number carried through a save and a load unchanged.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "rotation/state_file.h"
#include "text/files.h"
#include "text/number_text.h"

using skorvel::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  skorvel::TextFile file = skorvel::TextFile::OverBytes(bytes, "SKORVEL.NUM");

  skorvel::RunContext context(skorvel::fuzz::Drive().Drives());
  std::size_t numbers = 0;
  const bool read = skorvel::fuzz::Outcome([&] {
    while (!file.AtEnd()) {
      const std::optional<float> number = skorvel::ReadStateNumber(file);
      if (!number) break;
      ++numbers;
      Require(numbers <= size, "every number takes at least one byte");
      if (numbers <= skorvel::kMaxEntries) context.entries.push_back({"A", "B", *number});
    }
  });
  if (!read) return 0;

  // What the save writes, the next load reads back as the same number: exactly for
  // the whole numbers the program stores, to the 7 digits written for any other.
  const std::string saved = skorvel::StateFileBytes(context);
  skorvel::TextFile again = skorvel::TextFile::OverBytes(saved, "SKORVEL.NUM");
  for (const skorvel::ScreenEntry& entry : context.entries) {
    const float before = entry.lastVariant;
    const std::optional<float> after = skorvel::ReadStateNumber(again);
    Require(after.has_value(), "a saved number is read back");
    if (before == std::trunc(before) && std::fabs(before) < 1e7f) {
      Require(*after == before, "a saved whole number reads back as itself");
    } else {
      Require(std::fabs(*after - before) <= std::fabs(before) * 1e-6f + FLT_TRUE_MIN,
              "a saved number reads back to its 7 significant digits");
    }
  }
  Require(again.AtEnd(), "the saved file holds one number per entry and nothing else");
  return 0;
}
