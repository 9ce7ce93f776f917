// lstat over a recursive walk that never follows a link.
#include "support/tree_state.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "support/temp_drive.h"

namespace skorvel::testing {
namespace {

// Records a directory tree as a map from relative name to entry state, so that two snapshots can
// be compared and their differences printed. TreeState walks the tree and has StateOf fill each
// value; ChangedEntries compares two such maps by name, and Describe renders a single entry as
// text.
EntryState StateOf(const std::filesystem::path& path) {
  EntryState entry;
  struct stat status;
  // On failure the entry keeps its defaults, kind '?' and mode 0, so the name still appears in the
  // tree.
  if (lstat(path.c_str(), &status) != 0) return entry;
  entry.mode = status.st_mode & 07777;
  entry.owner = status.st_uid;
  entry.group = status.st_gid;
  if (S_ISREG(status.st_mode)) {
    entry.kind = 'f';
    entry.content = ReadHostFile(path.string()).value_or("(unreadable)");
  } else if (S_ISDIR(status.st_mode)) {
    entry.kind = 'd';
  } else if (S_ISLNK(status.st_mode)) {
    entry.kind = 'l';
    // The error_code overload reports failure without throwing; content is then empty.
    std::error_code ignored;
    entry.content = std::filesystem::read_symlink(path, ignored).string();
  }
  return entry;
}

}  // namespace

std::map<std::string, EntryState> TreeState(const std::string& hostDirectory) {
  std::map<std::string, EntryState> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(hostDirectory))
    tree[std::filesystem::relative(entry.path(), hostDirectory).generic_string()] = StateOf(entry.path());
  return tree;
}

std::vector<std::string> ChangedEntries(const std::map<std::string, EntryState>& before,
                                        const std::map<std::string, EntryState>& after) {
  std::vector<std::string> changed;
  for (const auto& [name, entry] : before) {
    const auto now = after.find(name);
    if (now == after.end() || now->second != entry) changed.push_back(name);
  }
  // Only names missing from `before` are added here, so no name is listed twice.
  for (const auto& [name, entry] : after)
    if (!before.contains(name)) changed.push_back(name);
  // Added names were appended last: before {b}, after {a} gives b, a until sorted.
  std::sort(changed.begin(), changed.end());
  return changed;
}

std::string Describe(const EntryState& entry) {
  char head[64];
  std::snprintf(head, sizeof head, "%c %04o %u:%u ", entry.kind, static_cast<unsigned>(entry.mode),
                static_cast<unsigned>(entry.owner), static_cast<unsigned>(entry.group));
  std::string text = head;
  for (const char c : entry.content) {
    // Where char is signed, byte 0xff would otherwise be negative and not print as \xff.
    const auto code = static_cast<unsigned char>(c);
    // A backslash becomes \x5c, so it can't be mistaken for the start of an escape.
    if (code >= 32 && code < 127 && c != '\\') {
      text += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", code);
      text += escaped;
    }
  }
  return text;
}

}  // namespace skorvel::testing
