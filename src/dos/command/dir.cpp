// dir: a directory's entries that match a pattern, in the layout of MS-DOS 6.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <charconv>
#include <ctime>

#include "dos/character_set.h"
#include "dos/command/commands.h"
#include "dos/command/directory_listing.h"
#include "dos/command/messages.h"
#include "dos/command/wildcard.h"
#include "dos/dos_name.h"
#include "dos/failure.h"
#include "dos/host_directories.h"
#include "dos/letter_case.h"
#include "dos/run_drives.h"

namespace dos::command {
namespace {

// Where a pattern's first letters end: the names that begin with them are the ones it may match.
constexpr CharacterSet kWildcardOrDot{"*?."};

struct Listed {
  std::string name;
  bool directory = false;
  unsigned long long size = 0;
  time_t modified = 0;
};

// Performance-critical: bench/file-work.sh. The entry lines are hot: every census lists its
// variants through dir, one per screen entry of a run, and snprintf, std::to_string, a time
// conversion per line and a string per column cost more than the rest of the listing. So each
// line is written into one string, its digits by hand into small buffers, and a date is
// converted once. Benchmark any change here.

// The number right-aligned in `width` columns, its thousands set apart by commas where
// `separated` (12,345,678). Written from the last digit back into a buffer, appended at once.
void AppendNumber(std::string& line, unsigned long long number, std::size_t width, bool separated) {
  char text[32];
  char* first = text + sizeof text;
  int digits = 0;
  do {
    if (separated && digits > 0 && digits % 3 == 0) *--first = ',';
    *--first = static_cast<char>('0' + number % 10);
    number /= 10;
    ++digits;
  } while (number != 0);
  const auto length = static_cast<std::size_t>(text + sizeof text - first);
  if (length < width) line.append(width - length, ' ');
  line.append(first, length);
}

void AppendLeftAligned(std::string& line, std::string_view text, std::size_t width) {
  line += text;
  if (text.size() < width) line.append(width - text.size(), ' ');
}

// As printf's %02d: 0 to 99 in two digits; anything else, a negative year of the century
// too, as it is written.
char* TwoDigits(char* at, int number) {
  if (number < 0 || number > 99) return std::to_chars(at, at + 12, number).ptr;
  *at++ = static_cast<char>('0' + number / 10);
  *at++ = static_cast<char>('0' + number % 10);
  return at;
}

// The local time of the entries' dates, converted once per distinct date: the variants of a
// census mostly share a few.
class LocalTimes {
 public:
  const tm& Of(time_t when) {
    if (!known_ || when != when_) {
      local_ = tm{};
      localtime_r(&when, &local_);
      when_ = when;
      known_ = true;
    }
    return local_;
  }

 private:
  bool known_ = false;
  time_t when_ = 0;
  tm local_{};
};

// MM-DD-YY, two blanks, the time in 12-hour form right-aligned in 6 columns.
void AppendStamp(std::string& line, const tm& local) {
  const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char text[64];
  char* at = TwoDigits(text, local.tm_mon + 1);
  *at++ = '-';
  at = TwoDigits(at, local.tm_mday);
  *at++ = '-';
  at = TwoDigits(at, local.tm_year % 100);
  *at++ = ' ';
  *at++ = ' ';
  *at++ = hour < 10 ? ' ' : static_cast<char>('0' + hour / 10);
  *at++ = static_cast<char>('0' + hour % 10);
  *at++ = ':';
  at = TwoDigits(at, local.tm_min);
  *at++ = local.tm_hour < 12 ? 'a' : 'p';
  line.append(text, at);
}

// The base name in columns 1 to 8 and the extension in 10 to 12; longer ones are printed whole.
void MakeEntryLine(const Listed& entry, LocalTimes& times, std::string& line) {
  const NameParts parts = SplitName(entry.name);
  line.clear();
  AppendLeftAligned(line, parts.base, 8);
  line += ' ';
  AppendLeftAligned(line, parts.extension, 3);
  if (entry.directory) {
    line += messages::kDirectoryMark;
  } else {
    AppendNumber(line, entry.size, 14, true);
  }
  line += ' ';
  AppendStamp(line, times.Of(entry.modified));
}

void ShowHeader(const ResolvedName& directory, std::string_view dosDirectory, CommandOutput& output) {
  const char letter = DriveLetter(directory.drive);
  output.Line("");
  output.Text(messages::kVolumeLine);
  output.Text(std::string_view(&letter, 1));
  output.Line(messages::kNoLabel);
  output.Text(messages::kDirectoryLine);
  output.Line(dosDirectory);
  output.Line("");
}

// The matching entries of the directory in dir's order; "File not found" is only ever
// said of a directory that is not there or holds no match, never of one that could not
// be read or of a name that could not be looked at.
std::vector<Listed> MatchingEntries(RunDrives& drives, const PatternPlace& place, std::string_view dosDirectory,
                                    std::string_view listingPlace, CommandOutput& output) {
  const std::string_view pattern = place.pattern;
  std::vector<Listed> listed;
  try {
    // The names come from the run's listing: a census per screen reads the directory once, and
    // stats only the names that begin with the pattern's first letters.
    HostDirectories& directories = drives.directories;
    const std::span<const std::string> names = directories.NamesBeginningWith(
        place.directory.host, pattern.substr(0, kWildcardOrDot.FirstIn(pattern)), listingPlace);
    listed.reserve(names.size());
    const Wildcard wildcard(pattern);
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string& name = names[i];
      if (IsHidden(name) || !wildcard.Matches(name)) continue;
      // Case twins are one DOS name, the first in byte order: the listing's order puts it first.
      // Asked of the names that match alone: most names beside a variant are its own other formats.
      if (i > 0 && EqualIgnoringCase(name, names[i - 1])) continue;
      struct stat info;
      if (directories.StatIn(place.directory.host, name, Follow::kLinks, info) != 0) {
        const int error = errno;
        if (LeadsNowhere(drives, place.directory.host, name, error)) continue;
        Fail(CodeForErrno(error), ListingPlace(messages::kDirOperation, dosDirectory, name));
      }
      if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) continue;
      listed.push_back(Listed{name, S_ISDIR(info.st_mode), static_cast<unsigned long long>(info.st_size), info.st_mtime});
    }
  } catch (const Failure& failure) {
    output.FailShort(failure.code, failure.place);
  }
  return listed;
}

// Why the directory has no entries to list: 0 when it has a listing; a directory that is not
// there holds no files, as MS-DOS said, but one that is there and may not be read is no empty
// one, and its failure is told.
int ListingErrorTold(HostDirectories& directories, const PatternPlace& place, std::string_view listingPlace,
                     CommandOutput& output) {
  int error = 0;
  try {
    error = directories.ListingError(place.directory.host, listingPlace);
  } catch (const Failure& failure) {
    output.FailShort(failure.code, failure.place);
  }
  if (error != 0 && !IsMissingDirectory(error)) output.FailShort(CodeForErrno(error), listingPlace);
  return error;
}

}  // namespace

BuiltInResult RunDir(RunDrives& drives, const CommandLine& line, CommandOutput& output) {
  if (!SwitchesKnown(line, {}, output)) return BuiltInResult::Refused();
  if (line.names.size() > 1) {
    output.Line(std::string(messages::kTooManyParameters).append(line.names[1]));
    return BuiltInResult::Refused();
  }
  const std::string argument(line.names.empty() ? std::string_view() : line.names.front());
  PatternPlace place = PlaceOfPattern(drives, argument);
  // A name that is a directory lists that directory.
  if (!argument.empty() && !HasWildcard(argument)) {
    ResolvedName named = Resolve(drives, argument, PlaceOf(messages::kDirOperation, argument));
    if (drives.directories.IsDirectory(named.host)) place = PatternPlace{named, "*.*"};
  }
  const std::string dosDirectory = DosSpelling(place.directory);
  const std::string listingPlace = ListingPlace(messages::kDirOperation, dosDirectory);
  ShowHeader(place.directory, dosDirectory, output);

  const std::vector<Listed> listed =
      ListingErrorTold(drives.directories, place, listingPlace, output) == 0
          ? MatchingEntries(drives, place, dosDirectory, listingPlace, output)
                                                         : std::vector<Listed>{};
  if (listed.empty()) {
    output.Line(messages::kFileNotFound);
    return BuiltInResult::Refused();
  }

  unsigned long long files = 0, bytes = 0;
  LocalTimes times;
  std::string text;
  for (const Listed& entry : listed) {
    MakeEntryLine(entry, times, text);
    output.Line(text);
    if (!entry.directory) {
      ++files;
      bytes += entry.size;
    }
  }
  struct statvfs space{};
  const unsigned long long free =
      drives.directories.StatFileSystem(place.directory.host, space) == 0 ? static_cast<unsigned long long>(space.f_bavail) * space.f_frsize : 0;
  text.clear();
  AppendNumber(text, files, 9, false);
  text += messages::kFilesCounted;
  AppendNumber(text, bytes, 14, true);
  text += messages::kBytes;
  output.Line(text);
  text.clear();
  AppendNumber(text, free, 32, true);
  text += messages::kBytesFree;
  output.Line(text);
  return {};
}

}  // namespace dos::command
