// Names from the control file and CONFIG.RA are refused before any command line is built from them.
#include "site/name_check.h"

#include "dos/dos_name.h"
#include "dos/failure.h"

namespace skorvel {

void RequireFileNameCharacters(std::string_view name, std::string_view place) {
  if (dos::HasForbiddenCharacter(name)) dos::Fail(dos::kBadFileName, place);
}

bool IsScreenName(std::string_view name) {
  return !dos::HasForbiddenCharacter(name) && name.find_first_of(" \\/:") == std::string_view::npos;
}

void RequireScreenName(std::string_view name, std::string_view place) {
  if (!IsScreenName(name)) dos::Fail(dos::kBadFileName, place);
}

}  // namespace skorvel
