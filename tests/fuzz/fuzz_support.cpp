// The fuzz targets' drive: a temporary directory mapped as drive C and made current.
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace skorvel::fuzz {

// The initializer runs once, on the first call, and later calls return the same drive.
const testing::MappedDrive& Drive() {
  static const testing::MappedDrive* drive = [] {
    unsetenv("COMSPEC");
    auto* made = new testing::MappedDrive;
    if (chdir(made->Root().c_str()) != 0) std::abort();
    // The drive is on the heap and nothing else deletes it, so the exit handler does.
    std::atexit([] { delete drive; });
    return made;
  }();
  return *drive;
}

void Require(bool holds, std::string_view what) {
  if (holds) return;
  // A string_view need not end in a NUL, hence the explicit length.
  std::fprintf(stderr, "property does not hold: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

void RequireNothingBesideTheDrive() {
  const std::filesystem::path parent = std::filesystem::path(Drive().Root()).parent_path();
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(parent)) {
    (void)entry;
    ++entries;
  }
  // The one entry allowed is the drive's own directory.
  Require(entries == 1, "nothing is written outside the drive");
}

}  // namespace skorvel::fuzz
