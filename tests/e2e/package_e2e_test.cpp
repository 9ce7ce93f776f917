// What cmake --install places, and the Debian package cpack -G DEB makes of the same files: the
// programs, the manual pages, SKORVEL.COM and the systemd unit naming skorvel-serve where it lands,
// and skorvel-gallery with its page where the build made it (libansilove was found).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <unistd.h>

#include "support/needed_tool.h"
#include "support/program.h"
#include "support/temp_drive.h"

namespace skorvel::testing {
namespace {

// Below the prefix, in name order.
const std::set<std::string> kInstalled = {
    "bin/skorvel",
    "bin/skorvel-command",
    "bin/skorvel-convert",
    "bin/skorvel-serve",
    "lib/systemd/system/skorvel-serve.service",
    "share/man/man1/skorvel-command.1",
    "share/man/man1/skorvel-convert.1",
    "share/man/man1/skorvel-serve.1",
    "share/man/man1/skorvel.1",
    "share/skorvel/SKORVEL.COM",
    "share/skorvel/skorvel-serve.default",
};
// Also installed where the build made skorvel-gallery.
const std::set<std::string> kInstalledWithGallery = {
    "bin/skorvel-gallery",
    "share/man/man1/skorvel-gallery.1",
};

bool GalleryBuilt() { return access((BuildDir() + "/skorvel-gallery").c_str(), X_OK) == 0; }

std::set<std::string> ExpectedFiles() {
  std::set<std::string> expected = kInstalled;
  if (GalleryBuilt()) expected.insert(kInstalledWithGallery.begin(), kInstalledWithGallery.end());
  return expected;
}

std::set<std::string> FileNamesBelow(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : FilesBelow(directory)) names.insert(name);
  return names;
}

// The files below `directory`, where the install with `prefix` put them.
void ExpectInstalledFiles(const std::string& directory, const std::string& prefix) {
  EXPECT_EQ(FileNamesBelow(directory), ExpectedFiles());
  const std::string unit = ReadHostFile(directory + "/lib/systemd/system/skorvel-serve.service").value_or("");
  EXPECT_NE(unit.find("\nExecStart=" + prefix + "/bin/skorvel-serve\n"), std::string::npos) << unit;
  EXPECT_NE(unit.find("\nEnvironmentFile=/etc/default/skorvel-serve\n"), std::string::npos) << unit;
  EXPECT_EQ(ReadHostFile(directory + "/share/skorvel/SKORVEL.COM"), ReadHostFile(SourceDir() + "/dos/SKORVEL.COM"));
}

TEST(Package, CmakeInstallPlacesTheProgramsPagesUnitAndSkorvelCom) {
  const TempDrive prefix;
  const ProgramResult install =
      RunProgram(FindOnPath("cmake"), {{"--install", BuildDir(), "--prefix", prefix.Root()}, {}, BuildDir(), ""});
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  ExpectInstalledFiles(prefix.Root(), prefix.Root());
}

TEST(Package, CpackMakesADebianPackageOfEverythingInstalled) {
  const std::string dpkgDeb = NeededTool("dpkg-deb", "dpkg");
  if (dpkgDeb.empty()) return;
  const TempDrive out;
  const ProgramResult pack = RunProgram(
      FindOnPath("cpack"), {{"-G", "DEB", "-B", out.Root(), "--config", BuildDir() + "/CPackConfig.cmake"},
                            {{"PATH", "/usr/bin:/bin"}}, BuildDir(), ""});
  ASSERT_EQ(pack.status, 0) << pack.out << pack.err;
  std::string package;
  for (const auto& entry : std::filesystem::directory_iterator(out.Root()))
    if (entry.path().extension() == ".deb") package = entry.path().string();
  ASSERT_NE(package, "") << pack.out;
  EXPECT_EQ(std::filesystem::path(package).filename().string().rfind("skorvel_", 0), 0u) << package;

  const ProgramResult unpacked = RunProgram(dpkgDeb, {{"-x", package, out.Path("root")}, {}, out.Root(), ""});
  ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  ExpectInstalledFiles(out.Path("root") + "/usr", "/usr");
  const ProgramResult fields =
      RunProgram(dpkgDeb, {{"-f", package, "Package", "Architecture", "Depends"}, {}, out.Root(), ""});
  EXPECT_NE(fields.out.find("Package: skorvel\n"), std::string::npos) << fields.out;
  // apt installs skorvel-gallery's library with the package; the other programs need none.
  EXPECT_EQ(fields.out.find("Depends: libansilove1\n") != std::string::npos, GalleryBuilt()) << fields.out;
}

}  // namespace
}  // namespace skorvel::testing
