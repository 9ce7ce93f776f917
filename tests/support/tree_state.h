// What a directory tree holds, down to modes and owners, to see everything a run changed.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace skorvel::testing {

/// One entry of a tree as lstat sees it: a link is not followed.
struct EntryState {
  char kind = '?';       // 'f' file, 'd' directory, 'l' link, '?' anything else
  std::string content;   // a file's bytes, a link's target
  mode_t mode = 0;       // the permission bits, set-ID and sticky bits included
  uid_t owner = 0;
  gid_t group = 0;

  bool operator==(const EntryState&) const = default;
};

/// Every entry below `hostDirectory` ('/'-separated name below it), links not followed.
std::map<std::string, EntryState> TreeState(const std::string& hostDirectory);

/// The names whose entry was added, removed or changed in any way, in name order.
std::vector<std::string> ChangedEntries(const std::map<std::string, EntryState>& before,
                                        const std::map<std::string, EntryState>& after);

/// One line that shows an entry: kind, mode in octal, owner:group, content in C escapes.
std::string Describe(const EntryState& entry);

}  // namespace skorvel::testing
