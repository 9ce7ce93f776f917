// Fuzzes skorvel-serve's reading of a run's outcome record: any bytes are read whole or not at
// all, and a record read, written again, reads back as the same record.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "dos/run_outcome.h"
#include "fuzz_support.h"
#include "serve/outcome.h"

using skorvel::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<dos::RunOutcome> read = dos::ReadRunOutcome(bytes);
  if (read) {
    const std::string written = dos::RunOutcomeRecord(*read);
    const std::optional<dos::RunOutcome> again = dos::ReadRunOutcome(written);
    Require(again && dos::RunOutcomeRecord(*again) == written, "a record written reads back as itself");
  }
  const std::string said = skorvel::serve::OutcomeOf(bytes);
  Require(read || said == "no report", "bytes that are no record say no report");
  return 0;
}
