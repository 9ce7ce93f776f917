// What dir and attrib share: the pattern arguments, the host errors of a listing, and where it failed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_name.h"

namespace dos::command {

/// True for the host errors of a directory that is not there to be listed: missing, no
/// directory, or a link that leads nowhere (a loop).
bool IsMissingDirectory(int error);

/// True for the host errors of a directory that this process may not read.
bool MayNotRead(int error);

/// Whether a name listed in the host directory `dir` that could not be stat'ed, with host error
/// `error`, is one to pass over: gone since the directory was read, or a link that leads nowhere.
bool LeadsNowhere(RunDrives& drives, const std::string& dir, const std::string& name, int error);

/// The locator of a listing's failure: the operation and the DOS path of the directory,
/// with `name` inside it when one is given.
std::string ListingPlace(std::string_view operation, std::string_view dosDirectory, std::string_view name = {});

/// A dir or attrib argument split into the directory it names and the pattern inside it.
struct PatternPlace {
  ResolvedName directory;
  std::string pattern;  // "*.*" when the argument names no file part
};

/// Splits at the last "\", "/" or drive colon; the part before is resolved as a
/// directory (the current one when there is none). Fails as Resolve fails.
PatternPlace PlaceOfPattern(RunDrives& drives, std::string_view argument);

bool IsHidden(std::string_view name);

}  // namespace dos::command
