// Sequential text files: reading lines, end of file, the probe of an optional file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "dos/host_file.h"

namespace skorvel {

/// How much of a file a reader takes in: no more than its job needs, so that a huge file
/// (a link to a disk image, a log at the control file's name) neither holds the run nor
/// fills the memory.
struct ReadLimit {
  std::size_t bytes;
  /// True: the bytes after the first `bytes` are not read, as if the file ended there (a
  /// probe that only tells an empty file). False: a longer file ends the run with "Out of
  /// memory" at its reading, so that no reader goes on with a part taken for the whole.
  bool cut;
};

/// What a probe needs to tell an empty file (no data before the first Ctrl-Z) from another.
inline constexpr ReadLimit kFirstByteOnly{1, true};

/// What ends a line. The DOS rule serves every file a DOS program writes (the listings of
/// the commands, whose names may hold an LF of a host name); a file that a sysop edits, the
/// control file, may come from a Linux editor, so every common line end ends its lines.
enum class LineEnds {
  kDos,  // CR, with an LF right after it dropped; an LF alone stays in the line
  kAny,  // CR LF, CR and LF each end a line
};

/// One open file of the run, of a DOS name on its drives. Reading sees the data: the bytes
/// before the first Ctrl-Z.
class TextFile {
 public:
  /// `resolved`, where given, takes the name as it was resolved for the open, for the next
  /// operation on the file (dos::DeleteFile).
  static TextFile OpenForReading(dos::RunDrives& drives, std::string_view name, ReadLimit limit,
                                 dos::ResolvedName* resolved = nullptr);
  /// None when not there; a file that is no plain file (a FIFO, a device) is refused, or with
  /// NotPlain::kMissing taken for one that is not there.
  static std::optional<TextFile> OpenIfPresent(dos::RunDrives& drives, std::string_view name, ReadLimit limit,
                                               dos::NotPlain notPlain = dos::NotPlain::kRefused,
                                               dos::ResolvedName* resolved = nullptr);
  /// FileProbe's open: none when not there; nothing is made (dos::HostFile::OpenChecked).
  static std::optional<TextFile> OpenChecked(dos::RunDrives& drives, std::string_view name, ReadLimit limit);
  /// Reading over bytes already in memory, with the same data rule; `name` names it in failures.
  static TextFile OverBytes(std::string bytes, std::string_view name);

  /// Yes when the next byte would be the end of the data; consumes nothing.
  bool AtEnd() const { return next_ >= data_.size(); }

  /// A line ends at CR (an LF right after it is dropped) or at the end of the
  /// data; an LF alone stays in the line, or ends it too under LineEnds::kAny.
  /// NUL bytes are dropped. Fails with "Input past end of file" when no data are left.
  std::string ReadLine(LineEnds ends = LineEnds::kDos);
  /// ReadLine into `line`, whose room is used again: a reader of many lines makes no string
  /// for each.
  void ReadLineInto(std::string& line, LineEnds ends = LineEnds::kDos);

  /// The data byte by byte, for readers with rules of their own; past the end
  /// of the data both fail with "Input past end of file".
  char PeekByte() const;
  char TakeByte();

  /// The host file under the text, for a reader that takes its bytes by their offsets.
  dos::HostFile& Host() { return file_; }

  void Close();

 private:
  static TextFile OverHostFile(dos::HostFile host, ReadLimit limit, std::string_view name);

  dos::HostFile file_;
  // The end of the ordinary bytes from next_ on: the first CR, LF or NUL there, or the end.
  // Performance-critical: bench/file-work.sh (the census reads hundreds of listing lines a run,
  // and memchr finds their ends faster than a loop over their bytes). The CR found is kept, so
  // that a file without CRs is searched for one once.
  std::size_t OrdinaryEnd();

  std::string data_;
  std::size_t next_ = 0;
  std::size_t carriageReturn_ = std::string::npos;  // the first CR at or after next_ once found
  std::string name_;
};

struct ProbedFile {
  TextFile file;  // open for reading
  bool empty = false;
  bool present = true;  // false: nothing of that name to read (nothing to delete either)
  dos::ResolvedName resolved;  // the name as ProbeIfPresent resolved it, for the next operation on it
};

/// The check before reading an optional file, which makes nothing: a missing file
/// (or a link that names nothing) is empty, and nothing is opened; an existing one
/// is opened for reading, to `limit` (it needs no write access), and tested for end
/// of file once. It fails as the append open would, at "OPEN FOR APPEND name": where
/// a missing file could not be made, and where a directory, FIFO or device stands.
ProbedFile FileProbe(dos::RunDrives& drives, std::string_view name, ReadLimit limit);

/// The probe of a file that may be missing or no plain file (an ASCII variant): none
/// when no plain file of that name is there (also when another run deletes it
/// meanwhile); a FIFO or device there is never read nor waited on.
std::optional<ProbedFile> ProbeIfPresent(dos::RunDrives& drives, std::string_view name, ReadLimit limit);

/// Deletes a file, which must exist.
void DeleteFile(dos::RunDrives& drives, std::string_view name);

/// Deletes the file when it is there; one that is missing, or that another run
/// deletes first, is no failure. Fails as DeleteFile does otherwise.
void DeleteIfPresent(dos::RunDrives& drives, std::string_view name);

}  // namespace skorvel
