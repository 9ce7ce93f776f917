// Sequential text files: reading lines, end of file, the probe of an optional file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dos/host_file.h"

namespace skorvel {

/// One open file of the run. Reading sees the data: the bytes before the first Ctrl-Z.
class TextFile {
 public:
  static TextFile OpenForReading(std::string_view name);
  static TextFile OpenForAppending(std::string_view name);  // creates a missing file empty
  static TextFile OpenForWriting(std::string_view name);    // creates or empties the file
  /// Reading over bytes already in memory, with the same data rule; `name` names it in failures.
  static TextFile OverBytes(std::string bytes, std::string_view name);

  /// Yes when the next byte would be the end of the data; consumes nothing.
  bool AtEnd() const { return next_ >= data_.size(); }

  /// A line ends at CR (an LF right after it is dropped) or at the end of the
  /// data; an LF alone stays in the line, NUL bytes are dropped. Fails with
  /// "Input past end of file" when no data are left.
  std::string ReadLine();

  /// The data byte by byte, for readers with rules of their own; past the end
  /// of the data both fail with "Input past end of file".
  char PeekByte() const;
  char TakeByte();

  void Write(std::string_view text);
  void WriteLineEnd();
  void Close();

 private:
  dos::HostFile file_;
  std::string data_;
  std::size_t next_ = 0;
  std::string name_;
};

struct ProbedFile {
  TextFile file;  // open for reading
  bool empty = false;
};

/// The check before reading an optional file: a missing file is created empty
/// (an existing one is left as it is, and needs no write access), then the file
/// is opened for reading and tested for end of file once.
ProbedFile FileProbe(std::string_view name);

/// Deletes a file, which must exist.
void DeleteFile(std::string_view name);

/// Deletes the file when it exists; fails as opening it for appending would, and
/// never for a missing file (which is not created on the way).
void RemoveMaybeMissing(std::string_view name);

}  // namespace skorvel
