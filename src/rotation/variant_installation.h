// The installation: the chosen variant copied over the output screens.
#pragma once

#include <string>

#include "run/run_context.h"

namespace skorvel {

void InstallVariant(const RunContext& context, int position, const std::string& inputName,
                    const std::string& outputName, float variant);

}  // namespace skorvel
