// Everything a look at a drive can tell of it (names, kinds, bytes, modes, owners, times), to
// show that a program changed nothing on it.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace skorvel::testing {

struct EntryLook {
  bool directory = false;
  unsigned mode = 0;
  unsigned owner = 0;
  unsigned group = 0;
  std::string bytes;        // a file's, or a link's target
  long long modified = 0;   // nanoseconds; a directory's change with each name made or removed in it
  long long changed = 0;    // nanoseconds of the last change of the entry's own look (ctime)
  friend bool operator==(const EntryLook&, const EntryLook&) = default;
};

/// Every entry below a host directory, the directory itself as "", by its '/'-separated name.
std::map<std::string, EntryLook> SnapshotBelow(const std::string& hostDirectory);

/// Whether a difference in the times alone counts: a program that only replaces files in a
/// directory changes the directory's times too, which a test of what it replaced passes over.
enum class Times { kCompared, kIgnored };

/// The names whose look differs between two snapshots, or that only one holds, in name order.
std::vector<std::string> SnapshotDifferences(const std::map<std::string, EntryLook>& before,
                                             const std::map<std::string, EntryLook>& after,
                                             Times times = Times::kCompared);

/// One line that shows a look: the kind (f, d, l or ?), the mode in octal, owner:group and the
/// bytes in C escapes.
std::string Describe(const EntryLook& look);

}  // namespace skorvel::testing
