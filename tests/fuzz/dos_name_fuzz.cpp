// Fuzzes name resolution: any DOS name onto the host drive, never leaving the drive's directory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dos/dos_name.h"
#include "dos/host_file.h"
#include "fuzz_support.h"

using skorvel::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const skorvel::testing::MappedDrive& drive = skorvel::fuzz::Drive();
  // The drive outlives a single input, so the files are made on the first one only, with RA/TXT as
  // the sign that they exist.
  if (!drive.Exists("RA/TXT")) {
    // Names to match in either case, one spelled twice.
    drive.Write("RA/CONFIG.RA", "x");
    drive.Write("RA/TXT/Logo1.ans", "x");
    drive.Write("RA/TXT/LOGO1.ANS", "x");
    drive.MakeDir("SKORVEL/Sub");
  }
  const std::string name(reinterpret_cast<const char*>(data), size);
  dos::ResolvedName resolved;
  // The result is assigned only when Resolve returns; after a failure it is still the default one,
  // so nothing below may look at it.
  const bool resolvable = skorvel::fuzz::Outcome([&] { resolved = dos::Resolve(drive.Drives(), name, "FUZZ"); });
  if (dos::HasForbiddenCharacter(name)) Require(!resolvable, "a forbidden character fails");
  if (!resolvable) return 0;

  const std::string& root = drive.Root();
  // Drives count from A as 0, which makes C 2.
  Require(resolved.drive == 2, "only drive C is mapped");
  // The prefix alone is not enough: with a root of /tmp/x, the path /tmp/x1/f begins the same but
  // lies outside. The root must end the path or be followed by a slash.
  Require(resolved.host.compare(0, root.size(), root) == 0 &&
              (resolved.host.size() == root.size() || resolved.host[root.size()] == '/'),
          "the host path lies inside the drive's directory");
  for (const std::string& part : resolved.parts) {
    Require(!part.empty() && part != "." && part != "..", "no empty, . or .. part");
    Require(part.find('/') == std::string::npos && part.find('\\') == std::string::npos, "one part, no separator");
    Require(!dos::HasForbiddenCharacter(part), "no forbidden character in a part");
  }
  // Joining the parts again shows that the list and the host path agree, in order and with nothing
  // extra.
  std::string joined = root;
  for (const std::string& part : resolved.parts) dos::AppendHostPart(joined, part);
  Require(resolved.host == joined, "the host path is the root and the parts");
  (void)skorvel::fuzz::Outcome([&] { (void)dos::FileExists(drive.Drives(), name); });
  return 0;
}
