// A directory's names put in the listing order once, with the upper-cased form of each.
#pragma once

#include <string>
#include <vector>

#include "dos/host_directory.h"

namespace dos {

/// Names in the order of ListedBefore, each beside its upper-cased form (keys[i] is
/// UpperLetters(names[i])), so that a search among them compares plain bytes.
struct OrderedNames {
  std::vector<std::string> names;
  std::vector<std::string> keys;
};

/// The entries' names in the listing order; the entries give up their names.
OrderedNames InListingOrder(std::vector<DirectoryEntry>& entries);

}  // namespace dos
