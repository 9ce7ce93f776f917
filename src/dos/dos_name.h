// DOS names resolved onto host paths: the one place where host paths are built.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/failure.h"
#include "dos/host_path.h"
#include "dos/letter_case.h"

namespace dos {

struct DriveMap;
struct RunDrives;

struct ResolvedName {
  int drive = 2;
  std::vector<std::string> parts;  // below the drive's root, each in its host spelling where it exists
  std::string host;                // the full host path
  bool found = false;              // every part names an entry: the name is there, as a file or directory
  // The kind of the entry the name found, as its directory's listing holds it (DT_REG, DT_DIR,
  // DT_LNK, DT_FIFO, ...): as the host gave it when the directory was read, or as this run made
  // it since; 0 (DT_UNKNOWN) where the listing holds no kind for it, or none was read.
  unsigned char listedKind = 0;
};

/// Resolves a DOS name as DOS does: optional "X:", "\" or "/" between parts,
/// absolute from a separator, else relative to that drive's current directory,
/// "." and ".." as usual. Each part takes the host spelling of the entry it names
/// without regard to case, the first in byte order where case twins exist; a part
/// that names nothing, and every part after it, is upper-cased, as DOS stores a
/// new name. The name is read on the drives' map, and the parts are looked up in the listings
/// of their directories, so that a name costs no call on the host once its directories are
/// listed. Fails with "Bad file name" for a forbidden character and "Path not found"
/// for a drive with no directory.
ResolvedName Resolve(RunDrives& drives, std::string_view dosName, std::string_view place);

/// The host path of a DOS name as it is written, parsed as Resolve parses it, with no directory
/// listed or looked at: each part as written, the current directory's in their host spelling.
/// Where the host has each part so spelt and no part holds a lower-case letter, it is the path
/// that Resolve finds (among case twins the spelling in capitals is the first in byte order);
/// else it may name another entry than Resolve's, or nothing. Fails as Resolve does.
std::string HostPathAsWritten(const DriveMap& drives, std::string_view dosName, std::string_view place);

/// The drive and parts of a DOS name on `drives`, parsed as Resolve parses it, with no
/// directory listed or looked at: each part as written, `host` the drive's root and the parts,
/// `found` false. For a program that keeps a map of its own and looks the parts up itself
/// (skorvel-serve). Fails as Resolve does.
ResolvedName ParseDosName(const DriveMap& drives, std::string_view dosName, std::string_view place);

/// Resolve for a caller that turns a failure into something else: the name, or the failure
/// that Resolve would end with.
struct Resolution {
  std::optional<ResolvedName> name;
  std::optional<Failure> failure;
};
Resolution TryResolve(RunDrives& drives, std::string_view dosName, std::string_view place);

/// Resolve(...).host.
std::string HostPath(RunDrives& drives, std::string_view dosName, std::string_view place);

/// The DOS spelling of a resolved name: drive letter upper case, parts as the host spells them.
std::string DosSpelling(const ResolvedName& name);

/// True when the text holds a character that DOS forbids in a file name:
/// a code below 32 or one of " + , ; < = > [ ] |.
bool HasForbiddenCharacter(std::string_view text);

}  // namespace dos
