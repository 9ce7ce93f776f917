// Not yet written.
#include "rotation/variant_installation.h"

namespace skorvel {

void InstallVariant(const RunContext&, int, const std::string&, const std::string&, float) {}

}  // namespace skorvel
