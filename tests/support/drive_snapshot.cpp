// A drive's whole look taken with lstat and plain reads, which change no time that it records.
#include "support/drive_snapshot.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_drive.h"

namespace skorvel::testing {
namespace {

// Joins both parts into one number that compares directly: 2 s and 5 ns give 2'000'000'005.
long long Nanoseconds(const timespec& time) { return time.tv_sec * 1'000'000'000LL + time.tv_nsec; }

EntryLook LookAt(const std::filesystem::path& path) {
  struct stat info{};
  EntryLook look;
  // An entry that cannot be looked at keeps the default look, whose mode 0 Describe shows as '?'.
  if (lstat(path.c_str(), &info) != 0) return look;
  look.directory = S_ISDIR(info.st_mode);
  look.mode = info.st_mode;
  look.owner = info.st_uid;
  look.group = info.st_gid;
  look.modified = Nanoseconds(info.st_mtim);
  look.changed = Nanoseconds(info.st_ctim);
  if (S_ISLNK(info.st_mode)) {
    std::error_code ignored;
    // lstat described the link itself, so its target's name is recorded and the file it points to
    // is not opened.
    look.bytes = std::filesystem::read_symlink(path, ignored).string();
  } else if (S_ISREG(info.st_mode)) {
    // The placeholder keeps an unreadable file from looking the same as an empty one.
    look.bytes = ReadHostFile(path.string()).value_or("(unreadable)");
  }
  return look;
}

}  // namespace

std::map<std::string, EntryLook> SnapshotBelow(const std::string& hostDirectory) {
  std::map<std::string, EntryLook> looks;
  looks[""] = LookAt(hostDirectory);
  std::error_code ignored;
  // The iterator lists only what is below the directory, which is why the root was added by hand.
  // It does not enter linked directories, and an error turns it into the end iterator, which ends
  // the walk without a throw.
  for (auto it = std::filesystem::recursive_directory_iterator(hostDirectory, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    looks[it->path().lexically_relative(hostDirectory).string()] = LookAt(it->path());
  return looks;
}

std::vector<std::string> SnapshotDifferences(const std::map<std::string, EntryLook>& before,
                                             const std::map<std::string, EntryLook>& after, Times times) {
  const auto same = [times](EntryLook then, EntryLook now) {
    // Both looks are copies, so evening out their times leaves the snapshots as they were while
    // every other field still counts.
    if (times == Times::kIgnored) then.modified = now.modified, then.changed = now.changed;
    return then == now;
  };
  std::vector<std::string> names;
  // This pass finds changed and removed names, the next one added names, so no name comes twice.
  for (const auto& [name, look] : before)
    if (!after.count(name) || !same(look, after.at(name))) names.push_back(name);
  for (const auto& [name, look] : after)
    if (!before.count(name)) names.push_back(name);
  return names;
}

std::string Describe(const EntryLook& look) {
  const char kind = S_ISREG(look.mode) ? 'f' : S_ISDIR(look.mode) ? 'd' : S_ISLNK(look.mode) ? 'l' : '?';
  char head[64];
  // The mask drops the file type, already shown by the letter: 0100644 prints as 0644, and set-id
  // and sticky bits stay.
  std::snprintf(head, sizeof head, "%c %04o %u:%u ", kind, look.mode & 07777, look.owner, look.group);
  std::string text = head;
  for (const char c : look.bytes) {
    // Without the cast a byte such as 0xe9 could be negative and print as ffffffe9. The backslash
    // is escaped too, so one in the output always starts an escape.
    const auto code = static_cast<unsigned char>(c);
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
