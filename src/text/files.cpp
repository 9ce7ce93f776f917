// Line reading with DOS text-file rules, over the host files of the platform layer.
#include "text/files.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "dos/failure.h"

namespace skorvel {

namespace {

// Copies a file's bytes into memory up to a limit, cuts them at the first Ctrl-Z, and then serves
// lines or single bytes from that copy. The open functions differ in how they get the host file
// and then meet in OverHostFile, which reads the bytes and has OverBytes apply the cut. After
// that, reading is an offset, next_, moving forward through data_, with carriageReturn_ as a
// cached search result that holds only while it is not behind next_. The probes use the same opens
// and call a file empty when nothing is left after the cut.
constexpr char kCtrlZ = 26;
// The first read asks for this much, which takes any file of a run whole; each further read
// asks for as much as came before.
constexpr std::size_t kFirstPiece = 64 * 1024;

std::string LineInputPlace(std::string_view name) { return "LINE INPUT " + std::string(name); }

// The file's bytes to `limit`: one byte more than a whole file may hold tells one that is too long.
std::string ReadToLimit(dos::HostFile& host, ReadLimit limit, std::string_view name) {
  // For a whole file of at most 100 bytes this asks for 101, so a size above 100 proves the file
  // too long. With `cut` the reading stops at the limit, and the check at the end cannot fail.
  const std::size_t most = limit.cut ? limit.bytes : limit.bytes + 1;
  std::string data;
  std::size_t piece = std::min(most, kFirstPiece);
  while (piece > 0) {
    const std::string got = host.ReadAt(data.size(), piece);
    data += got;
    // A short read is taken for the end of the file.
    if (got.size() < piece) break;
    // Each round doubles the data: 300,000 bytes under a 1 MiB limit come as 65,536, 65,536,
    // 131,072 and a last 37,856. Reaching `most` makes the piece 0, which ends the loop.
    piece = std::min(most - data.size(), data.size());
  }
  if (data.size() > limit.bytes) dos::Fail(dos::kOutOfMemory, LineInputPlace(name));
  return data;
}

}  // namespace

TextFile TextFile::OverHostFile(dos::HostFile host, ReadLimit limit, std::string_view name) {
  // The bytes are read before `host` is moved into the result, which keeps it for Host().
  TextFile file = OverBytes(ReadToLimit(host, limit, name), name);
  file.file_ = std::move(host);
  return file;
}

TextFile TextFile::OpenForReading(dos::RunDrives& drives, std::string_view name, ReadLimit limit,
                                  dos::ResolvedName* resolved) {
  return OverHostFile(dos::HostFile::OpenForReading(drives, name, resolved), limit, name);
}

std::optional<TextFile> TextFile::OpenIfPresent(dos::RunDrives& drives, std::string_view name, ReadLimit limit,
                                                dos::NotPlain notPlain, dos::ResolvedName* resolved) {
  std::optional<dos::HostFile> host = dos::HostFile::OpenIfPresent(drives, name, notPlain, resolved);
  if (!host) return std::nullopt;
  return OverHostFile(std::move(*host), limit, name);
}

std::optional<TextFile> TextFile::OpenChecked(dos::RunDrives& drives, std::string_view name, ReadLimit limit) {
  std::optional<dos::HostFile> host = dos::HostFile::OpenChecked(drives, name);
  if (!host) return std::nullopt;
  return OverHostFile(std::move(*host), limit, name);
}

TextFile TextFile::OverBytes(std::string bytes, std::string_view name) {
  TextFile file;
  file.name_ = name;
  file.data_ = std::move(bytes);
  const std::size_t stop = file.data_.find(kCtrlZ);
  if (stop != std::string::npos) file.data_.resize(stop);
  return file;
}

std::string TextFile::ReadLine(LineEnds ends) {
  std::string line;
  ReadLineInto(line, ends);
  return line;
}

std::size_t TextFile::OrdinaryEnd() {
  const char* const data = data_.data();
  const std::size_t size = data_.size();
  // A cached CR that next_ has passed is searched for again. Where there is none, the cache holds
  // the size, which next_ does not pass.
  if (carriageReturn_ == std::string::npos || carriageReturn_ < next_) {
    const void* found = std::memchr(data + next_, '\r', size - next_);
    carriageReturn_ = found == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(found) - data);
  }
  std::size_t end = carriageReturn_;
  // Each search stops at the hit before it, so the nearest one wins: in "A\nB\r" the CR is at 3,
  // the LF cuts that to 1, and NUL is sought in one byte.
  if (const void* found = std::memchr(data + next_, '\n', end - next_))
    end = static_cast<std::size_t>(static_cast<const char*>(found) - data);
  if (const void* found = std::memchr(data + next_, '\0', end - next_))
    end = static_cast<std::size_t>(static_cast<const char*>(found) - data);
  return end;
}

void TextFile::ReadLineInto(std::string& line, LineEnds ends) {
  // Failing before the clear leaves the caller's line as it was.
  if (AtEnd()) dos::Fail(dos::kInputPastEnd, LineInputPlace(name_));
  line.clear();
  const std::size_t size = data_.size();
  while (next_ < size) {
    // The ordinary bytes up to the next CR, LF or NUL go into the line in one piece.
    const std::size_t end = OrdinaryEnd();
    line.append(data_, next_, end - next_);
    next_ = end;
    if (next_ == size) break;
    const char c = data_[next_++];
    if (c == '\r') {
      if (next_ < data_.size() && data_[next_] == '\n') ++next_;
      break;
    }
    if (c == '\n') {
      if (ends == LineEnds::kAny) break;
      // An LF keeps the CR right after it in the line too.
      line += c;
      if (next_ < data_.size() && data_[next_] == '\r') line += data_[next_++];
      continue;
    }
    if (c != '\0') line += c;
  }
}

char TextFile::PeekByte() const {
  if (AtEnd()) dos::Fail(dos::kInputPastEnd, "INPUT$ " + name_);
  return data_[next_];
}

char TextFile::TakeByte() {
  // PeekByte makes the end check, so a failed take does not move next_.
  const char byte = PeekByte();
  ++next_;
  return byte;
}

void TextFile::Close() {
  file_.Close();
  data_.clear();
  next_ = 0;
  carriageReturn_ = std::string::npos;
}

ProbedFile FileProbe(dos::RunDrives& drives, std::string_view name, ReadLimit limit) {
  std::optional<TextFile> file = TextFile::OpenChecked(drives, name, limit);
  // Moving from *file leaves the optional engaged, so has_value() still tells whether the file was
  // there.
  ProbedFile probed{file ? std::move(*file) : TextFile::OverBytes({}, name), false, file.has_value(), {}};
  probed.empty = probed.file.AtEnd();
  return probed;
}

std::optional<ProbedFile> ProbeIfPresent(dos::RunDrives& drives, std::string_view name, ReadLimit limit) {
  dos::ResolvedName resolved;
  std::optional<TextFile> file = TextFile::OpenIfPresent(drives, name, limit, dos::NotPlain::kMissing, &resolved);
  if (!file) return std::nullopt;
  // Taken before the move below, which may leave *file without its data.
  const bool empty = file->AtEnd();
  return ProbedFile{std::move(*file), empty, true, std::move(resolved)};
}

void DeleteFile(dos::RunDrives& drives, std::string_view name) { dos::DeleteFile(drives, name); }

void DeleteIfPresent(dos::RunDrives& drives, std::string_view name) { dos::DeleteFileIfPresent(drives, name); }

}  // namespace skorvel
