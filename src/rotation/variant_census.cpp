// Not yet written.
#include "rotation/variant_census.h"

namespace skorvel {

int TakeCensus(const RunContext&, const std::string&, const std::string&) { return 1; }

}  // namespace skorvel
