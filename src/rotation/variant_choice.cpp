// Not yet written.
#include "rotation/variant_choice.h"

namespace skorvel {

float ChooseVariant(const RunContext&, ScreenEntry& entry, int) { return entry.lastVariant = 1; }

}  // namespace skorvel
