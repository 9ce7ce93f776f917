// The check's report as text: the site, each entry, then the problems, one line each.
#pragma once

#include <string>

#include "check/site_check.h"

namespace skorvel::check {

/// The whole report, lines ending in LF (a Linux tool's output, read on a Linux terminal).
std::string CheckText(const SiteCheck& check);

}  // namespace skorvel::check
