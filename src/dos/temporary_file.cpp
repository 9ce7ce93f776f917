// Temporary files named for their target and their run: one of a target that is about to be
// replaced again, or one that has not changed for longer than any run takes, is a dead run's.
#include "dos/temporary_file.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "dos/failure.h"
#include "dos/host_directories.h"
#include "dos/host_path.h"
#include "dos/letter_case.h"
#include "dos/run_drives.h"

namespace dos {
namespace {

constexpr std::string_view kPrefix = ".skorvel-";
constexpr std::string_view kSuffix = ".tmp";
// A run writes one file in well under a second; one unchanged this long is a dead run's, whoever
// left it.
constexpr time_t kDeadAfterSeconds = 60;

// FNV-1a: a stable short name for a target name too long to be spelled out in full.
std::string Fingerprint(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return digits;
}

bool IsTemporaryName(std::string_view name) {
  return name.size() > kPrefix.size() + kSuffix.size() && EqualIgnoringCase(name.substr(0, kPrefix.size()), kPrefix) &&
         EqualIgnoringCase(name.substr(name.size() - kSuffix.size()), kSuffix);
}

const std::string& RunNumber() {
  static const std::string number = std::to_string(::getpid());
  return number;
}

// The part of a temporary name up to the run's number: the same for every run that replaces the
// target.
std::string TargetStem(std::string_view targetName) {
  std::string stem = TemporaryNameFor(targetName, RunNumber());
  stem.resize(stem.rfind('+') + 1);
  return stem;
}

}  // namespace

std::string TemporaryNameFor(std::string_view targetName, std::string_view runNumber) {
  // Upper-cased, as DOS sees the name: every spelling of one target shares one temporary file.
  std::string middle = UpperLetters(targetName);
  if (kPrefix.size() + middle.size() + 1 + runNumber.size() + kSuffix.size() > NAME_MAX) middle = Fingerprint(middle);
  std::string name(kPrefix);
  name += middle;
  // '+' is no character of a DOS name, so no target's own name ends in a run's number.
  name += '+';
  name += runNumber;
  name += kSuffix;
  return name;
}

bool IsDeadTemporary(std::string_view name, std::string_view targetName, bool plain, time_t changed, time_t now) {
  if (!IsTemporaryName(name)) return false;
  if (!plain || name.find('+') == std::string_view::npos) return true;
  if (name.starts_with(TargetStem(targetName))) return true;
  return changed + kDeadAfterSeconds <= now;
}

void RemoveDeadTemporaries(RunDrives& drives, const std::string& hostDir, std::string_view targetHost,
                           std::string_view place) {
  HostDirectories& directories = drives.directories;
  // Copied out: each removal changes the listing.
  std::vector<std::string> names;
  for (const std::string& name : directories.NamesBeginningWith(hostDir, kPrefix, place))
    if (IsTemporaryName(name)) names.push_back(name);
  if (names.empty()) return;
  const std::string_view targetName = HostNameOf(targetHost);
  const time_t now = time(nullptr);
  for (const std::string& name : names) {
    const std::string path = HostPathIn(hostDir, name);
    struct stat info;
    if (directories.Stat(path, Follow::kNoLinks, info) != 0) continue;
    if (IsDeadTemporary(name, targetName, S_ISREG(info.st_mode), info.st_ctime, now)) (void)directories.Unlink(path);
  }
}

TemporaryFile::TemporaryFile(RunDrives& drives, const std::string& targetHost, unsigned mode, std::string_view place)
    : directories_(drives.directories),
      path_(HostPathIn(HostDirectoryOf(targetHost), TemporaryNameFor(HostNameOf(targetHost), RunNumber()))),
      target_(targetHost) {
  // Under this run's own name: no other live run writes to it, so what stands under it is this
  // run's, and it is created (never opened through a link or onto another's bytes).
  fd_ = directories_.CreateTemporary(path_, mode);
  // Already there: left by a run of this target that was killed (runs of one target take turns).
  if (fd_ < 0 && errno == EEXIST && directories_.Unlink(path_) == 0) fd_ = directories_.CreateTemporary(path_, mode);
  if (fd_ < 0) Fail(CodeForErrno(errno), place);
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!placed_) (void)directories_.Unlink(path_);
}

int TemporaryFile::PutInPlace(Replace replace) {
  if (fd_ >= 0) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) return errno;
  }
  if (directories_.RenameOver(path_, target_, replace) != 0) {
    // Another run took it for a dead run's and removed it; no other run writes to its name, so
    // the content is written again.
    if (errno == ENOENT) writeAgain_ = true;
    return errno;
  }
  placed_ = true;
  return 0;
}

}  // namespace dos
