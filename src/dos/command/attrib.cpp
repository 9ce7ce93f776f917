// attrib [pattern] [/S]: the attributes and full DOS path of every matching file, below too with /S.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "dos/command/commands.h"
#include "dos/command/directory_listing.h"
#include "dos/command/messages.h"
#include "dos/command/wildcard.h"
#include "dos/failure.h"
#include "dos/host_directories.h"
#include "dos/host_file.h"
#include "dos/letter_case.h"
#include "dos/run_drives.h"

namespace dos::command {
namespace {

constexpr std::size_t kPathColumn = 14;

struct DirectoryId {
  dev_t device;
  ino_t inode;
};

// The directory named on the line, or one that /S found below it.
enum class Level { kTop, kBelow };

// One walk over a directory tree; the host and DOS paths grow and shrink as it goes down and up.
class Walk {
 public:
  Walk(RunDrives& drives, std::string_view pattern, bool below, CommandOutput& output)
      : drives_(drives), wildcard_(pattern), below_(below), output_(output) {}

  /// Lists the directory at `host` (spelled `dos` for DOS), then with /S every directory below it.
  void Run(std::string host, std::string dos) {
    host_ = std::move(host);
    dos_ = std::move(dos);
    Visit(Level::kTop, 0);
  }
  bool Found() const { return found_; }

 private:
  // Shows the directory's files, then walks into its subdirectories with /S.
  void Visit(Level level, dev_t parentDevice) {
    DirectoryContents contents;
    if (!Enter(contents, level, parentDevice)) return;
    ReadListed(contents);
    std::vector<std::string> subdirectories;
    for (DirectoryEntry& entry : entries_) {
      if (entry.type == DT_REG) ShowFile(entry.name);
      else if (entry.type == DT_DIR && below_) subdirectories.push_back(std::move(entry.name));
    }
    for (const std::string& name : subdirectories) {
      const std::size_t hostLength = host_.size(), dosLength = dos_.size();
      Descend(name);
      Visit(Level::kBelow, contents.device);
      host_.resize(hostLength);
      dos_.resize(dosLength);
    }
    path_.pop_back();
  }

  // The directory's contents, and the directory pushed on the path; false for one to pass over.
  // A directory below the top that this process may not read, or that went or became a link
  // since its parent was read, is passed over: a search of a whole host drive must end, and
  // such a directory holds nothing this process could use. Any other trouble, at the top too,
  // is a failure: a listing cut short is never given for the whole.
  bool Enter(DirectoryContents& contents, Level level, dev_t parentDevice) {
    HostDirectories& directories = drives_.directories;
    // A link named on the line is followed; one found below is not.
    const Follow follow = level == Level::kTop ? Follow::kLinks : Follow::kNoLinks;
    if (const int error = directories.Contents(host_, follow, contents); error != 0) {
      if (IsMissingDirectory(error) || (level == Level::kBelow && MayNotRead(error))) return false;
      Fail(error);
    }
    // Crossing onto another file system: /proc, /sys and their kind are not files.
    if (level == Level::kBelow && contents.device != parentDevice && directories.IsPseudoFileSystem(host_)) return false;
    for (const DirectoryId& above : path_)
      if (above.device == contents.device && above.inode == contents.inode) return false;  // a loop of mounts
    path_.push_back(DirectoryId{contents.device, contents.inode});
    return true;
  }

  // The directory's entries that are listed or walked, with their kinds, in listing order. The
  // case twins of a matching name match too, and are one DOS name: the first in byte order (the
  // listing's order puts it first); the others are neither listed nor walked.
  void ReadListed(const DirectoryContents& contents) {
    entries_.clear();
    for (std::size_t i = 0; i < contents.names.size(); ++i) {
      const std::string& name = contents.names[i];
      const bool matches = wildcard_.Matches(name);
      const unsigned char type = KindOf(name, contents.kinds[i], matches);
      if (!matches && !(type == DT_DIR && below_)) continue;
      if (!entries_.empty() && EqualIgnoringCase(entries_.back().name, name)) continue;
      entries_.push_back(DirectoryEntry{name, type});
    }
  }

  // DT_REG for a file or a link to one that matters, DT_DIR for a directory that is no link;
  // DT_UNKNOWN for anything else and for a name gone since, or a link that leads nowhere.
  unsigned char KindOf(const std::string& name, unsigned char type, bool matches) const {
    HostDirectories& directories = drives_.directories;
    struct stat info;
    if (type == DT_UNKNOWN) {  // the file system does not say: ask without following a link
      if (directories.StatIn(host_, name, Follow::kNoLinks, info) != 0) {
        if (errno == ENOENT) return DT_UNKNOWN;
        Fail(errno, name);
      }
      type = S_ISREG(info.st_mode) ? DT_REG : S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_UNKNOWN;
    }
    // A link to a file is that file; one to a directory is not followed.
    if (type == DT_LNK && matches) {
      if (directories.StatIn(host_, name, Follow::kLinks, info) == 0) return S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
      const int error = errno;
      if (LeadsNowhere(drives_, host_, name, error)) return DT_UNKNOWN;
      Fail(error, name);
    }
    return type;
  }

  // The listing ends with the host error as its message, at the directory being read or a name in it.
  [[noreturn]] void Fail(int error, std::string_view name = {}) const {
    output_.FailShort(CodeForErrno(error), ListingPlace(messages::kAttribOperation, dos_, name));
  }

  void Descend(const std::string& name) {
    if (host_.back() != '/') host_ += '/';
    host_ += name;
    if (dos_.back() != '\\') dos_ += '\\';
    dos_ += name;
  }

  // Columns 3 A, 6 S (never on this host), 7 H, 8 R; the path from column 14.
  void ShowFile(const std::string& name) {
    found_ = true;
    const std::size_t hostLength = host_.size(), dosLength = dos_.size();
    Descend(name);
    line_.assign(kPathColumn - 1, ' ');
    line_[2] = 'A';
    if (IsHidden(name)) line_[6] = 'H';
    if (IsReadOnly(drives_, host_)) line_[7] = 'R';
    line_ += dos_;
    output_.Line(line_);
    host_.resize(hostLength);
    dos_.resize(dosLength);
  }

  RunDrives& drives_;
  Wildcard wildcard_;
  bool below_;
  CommandOutput& output_;
  bool found_ = false;
  std::string host_, dos_, line_;
  std::vector<DirectoryEntry> entries_;  // of the directory being read; reused from one to the next
  std::vector<DirectoryId> path_;        // the directories from the top down to the one being read
};

}  // namespace

BuiltInResult RunAttrib(RunDrives& drives, const CommandLine& line, CommandOutput& output) {
  if (!SwitchesKnown(line, {"S"}, output)) return BuiltInResult::Refused();
  for (const std::string_view name : line.names) {
    // Setting attributes is not something this host's files can take.
    if (name[0] == '+' || name[0] == '-') {
      output.Line(std::string(messages::kInvalidSwitch).append(name));
      return BuiltInResult::Refused();
    }
  }
  if (line.names.size() > 1) {
    output.Line(std::string(messages::kTooManyParameters).append(line.names[1]));
    return BuiltInResult::Refused();
  }
  const std::string argument(line.names.empty() ? std::string_view("*.*") : line.names.front());
  const PatternPlace place = PlaceOfPattern(drives, argument);
  const bool below = !line.switches.empty();
  Walk walk(drives, place.pattern, below, output);
  walk.Run(place.directory.host, DosSpelling(place.directory));
  if (!walk.Found()) {
    output.Line(std::string(messages::kFileNotFoundNamed).append(argument));
    return BuiltInResult::Refused();
  }
  return {};
}

}  // namespace dos::command
