// The choice of the variant to install: rotation or the clock digit.
#pragma once

#include "run/run_context.h"

namespace skorvel {

/// Picks the variant, stores it as the entry's last variant and returns it.
float ChooseVariant(const RunContext& context, ScreenEntry& entry, int count);

}  // namespace skorvel
