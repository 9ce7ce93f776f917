// Temporary drives made under TMPDIR and removed with everything in them.
#include "support/temp_drive.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace skorvel::testing {

// Gives each test a directory of its own and reads or changes files by names relative to it. The
// constructor fixes root_, Path joins every relative name to it, and the destructor removes the
// tree. Write, MakeDir and Chmod end with the virtual Changed(), so a derived class hears of a
// change once it is on disk. Files() takes a snapshot through FilesBelow, and ChangedFiles
// compares two of them, one from before a run and one from after.
TempDrive::TempDrive() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/skorvel-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = std::filesystem::canonical(pattern).string();
}

TempDrive::~TempDrive() {
  std::error_code ignored;
  // Directories a test made read-only must be writable again to be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // The chmod comes before the iterator steps into the directory, so its entries can then be
    // listed. Links are passed over because chmod follows them and would alter a target outside
    // the drive.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) ::chmod(it->path().c_str(), 0755);
  }
  std::filesystem::remove_all(root_, ignored);
}

std::string TempDrive::Path(std::string_view relative) const {
  return relative.empty() ? root_ : root_ + "/" + std::string(relative);
}

std::string TempDrive::CanonicalPath(std::string_view relative) const {
  return std::filesystem::canonical(Path(relative)).string();
}

void TempDrive::Write(std::string_view relative, std::string_view bytes) const {
  const std::filesystem::path path = Path(relative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
  Changed();
}

std::string TempDrive::Read(std::string_view relative) const {
  std::optional<std::string> bytes = ReadHostFile(Path(relative));
  if (!bytes) throw std::runtime_error("cannot read " + Path(relative));
  return *std::move(bytes);
}

bool TempDrive::Exists(std::string_view relative) const {
  std::error_code ignored;
  // symlink_status does not follow a link, so a dangling link counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(Path(relative), ignored));
}

void TempDrive::MakeDir(std::string_view relative) const {
  std::filesystem::create_directories(Path(relative));
  Changed();
}

void TempDrive::Chmod(std::string_view relative, unsigned mode) const {
  ::chmod(Path(relative).c_str(), mode);
  Changed();
}

void TempDrive::WriteScript(std::string_view relative, std::string_view text) const {
  Write(relative, text);
  Chmod(relative, 0755);
}

std::map<std::string, std::string> TempDrive::Files() const { return FilesBelow(root_); }

std::optional<std::string> ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  // An empty file inserts nothing and sets failbit on `bytes`, but str() still returns "", so
  // empty stays distinct from nullopt.
  bytes << in.rdbuf();
  return bytes.str();
}

std::map<std::string, std::string> FilesBelow(const std::string& hostDirectory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(hostDirectory)) {
    // Directories leave no entry, so an added empty one goes unnoticed; a link to a regular file
    // is listed with its target's bytes.
    if (!entry.is_regular_file()) continue;
    files[std::filesystem::relative(entry.path(), hostDirectory).generic_string()] =
        ReadHostFile(entry.path().string()).value_or("");
  }
  return files;
}

std::vector<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed;
  for (const auto& [name, bytes] : before) {
    const auto now = after.find(name);
    if (now == after.end() || now->second != bytes) changed.push_back(name);
  }
  for (const auto& [name, bytes] : after)
    if (!before.contains(name)) changed.push_back(name);
  // The two passes append separately: before {b:1} and after {a:1, b:2} give b, then a, which
  // sorting turns into a, b.
  std::sort(changed.begin(), changed.end());
  return changed;
}

}  // namespace skorvel::testing
