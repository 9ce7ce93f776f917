// Fuzzes skorvel-serve's reading of a request: any bytes as a request file, and the DOS directory
// it names (and the bytes themselves as a name) found on a drive that holds links off it; a
// directory found always lies on the drive, and a request that may run has the shape it must.
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "dos/drives.h"
#include "dos/log_text.h"
#include "fuzz_support.h"
#include "serve/dos_directory.h"
#include "serve/request.h"

using skorvel::fuzz::Require;

namespace {

// The directory a descriptor holds, as the kernel names it.
std::string HeldPath(int fd) {
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t size = readlink(link.c_str(), path, sizeof path - 1);
  return size < 0 ? "" : std::string(path, static_cast<std::size_t>(size));
}

void RequireOnTheDrive(const skorvel::serve::FoundDirectory& found, const std::string& root) {
  const std::string held = HeldPath(found.Descriptor());
  Require(held.compare(0, root.size(), root) == 0 && (held.size() == root.size() || held[root.size()] == '/'),
          "a directory found lies on the drive");
}

bool HasLineEnd(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const skorvel::testing::MappedDrive& drive = skorvel::fuzz::Drive();
  if (!drive.Exists("RA/NODE2")) {
    drive.MakeDir("RA/NODE2");
    drive.MakeDir("FILES/Sub");
    drive.Write("RA/CONFIG.RA", "x");
    // Links another account might make in an upload area: off the drive, and one on it.
    const std::string parent = std::filesystem::path(drive.Root()).parent_path().string();
    Require(symlink(parent.c_str(), drive.Path("FILES/OUT").c_str()) == 0, "the link is made");
    Require(symlink("../..", drive.Path("FILES/UP").c_str()) == 0, "the link is made");
    Require(symlink("/", drive.Path("FILES/ROOT").c_str()) == 0, "the link is made");
    Require(symlink("../RA", drive.Path("FILES/RA").c_str()) == 0, "the link is made");
  }
  static const std::string root = std::filesystem::canonical(drive.Root()).string();
  dos::DriveMap drives;
  drives.roots[2] = drive.Root();

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const skorvel::serve::ReadRequest read = skorvel::serve::ParseRequest(bytes);
  const skorvel::serve::Request& request = read.request;
  Require(request.number.empty() || (request.number.size() == 8 &&
                                     request.number.find_first_not_of("0123456789") == std::string::npos),
          "a number kept is 8 digits");
  if (read.refusal.empty()) {
    Require(bytes.size() <= skorvel::serve::kMaxRequestSize, "a request that may run is at most 512 bytes");
    Require(!request.number.empty() && !request.directory.empty(), "a request that may run has a number and directory");
    Require(request.tail.size() <= skorvel::serve::kMaxTailSize, "a tail that may run fits DOS");
    Require(request.tail.find_first_of("|<>") == std::string::npos, "a tail that may run redirects nothing");
    Require(!HasLineEnd(request.directory) && !HasLineEnd(request.tail), "no field holds a line end");
    Require(bytes == request.number + "\r\n" + request.directory + "\r\n" + request.tail + "\r\n",
            "a request that may run is its three lines and nothing else");
  } else {
    Require(request.directory.empty() && request.tail.empty(), "a refused request gives nothing to run");
  }
  for (const std::string& name : {request.directory, bytes})
    if (const std::optional<skorvel::serve::FoundDirectory> found = skorvel::serve::FindDosDirectory(drives, name))
      RequireOnTheDrive(*found, root);

  const std::string logged = dos::LogText(bytes);
  for (const char c : logged) {
    const auto code = static_cast<unsigned char>(c);
    Require(code >= 32 && !(code >= 127 && code < 160), "the log's text holds no byte a terminal acts on");
  }
  return 0;
}
