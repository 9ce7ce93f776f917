// What cmake --install places, and the Debian packages cpack -G DEB makes of a release build:
// skorvel (the programs, their manual pages compressed, SKORVEL.COM, the systemd unit naming
// skorvel-serve where it lands, the examples of systemd/) and, where the build made it
// (libansilove was found), skorvel-gallery; each with its copyright and changelog. The packages
// pass lintian and install into, and go from, a throw-away root with dpkg.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <unistd.h>

#include "support/needed_tool.h"
#include "support/program.h"
#include "support/temp_drive.h"

namespace skorvel::testing {
namespace {

// Below the prefix, in name order, for the package skorvel.
const std::set<std::string> kInstalled = {
    "bin/skorvel",
    "bin/skorvel-command",
    "bin/skorvel-config-ra",
    "bin/skorvel-convert",
    "bin/skorvel-serve",
    "lib/systemd/system/skorvel-serve.service",
    "share/doc/skorvel/changelog.gz",
    "share/doc/skorvel/copyright",
    "share/lintian/overrides/skorvel",
    "share/man/man1/skorvel-command.1.gz",
    "share/man/man1/skorvel-config-ra.1.gz",
    "share/man/man1/skorvel-convert.1.gz",
    "share/man/man1/skorvel-serve.1.gz",
    "share/man/man1/skorvel.1.gz",
    "share/skorvel/SKORVEL.COM",
};
// For the package skorvel-gallery, where the build made the program.
const std::set<std::string> kInstalledWithGallery = {
    "bin/skorvel-gallery",
    "share/doc/skorvel-gallery/changelog.gz",
    "share/doc/skorvel-gallery/copyright",
    "share/lintian/overrides/skorvel-gallery",
    "share/man/man1/skorvel-gallery.1.gz",
};

bool GalleryBuilt(const std::string& buildDir) { return access((buildDir + "/skorvel-gallery").c_str(), X_OK) == 0; }

// Every file of systemd/ but the unit's template is an example beside SKORVEL.COM.
std::set<std::string> SystemdExamples() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(SourceDir() + "/systemd"))
    if (entry.is_regular_file() && entry.path().extension() != ".in")
      names.insert("share/skorvel/" + entry.path().filename().string());
  return names;
}

std::set<std::string> SkorvelFiles() {
  std::set<std::string> expected = kInstalled;
  const std::set<std::string> examples = SystemdExamples();
  expected.insert(examples.begin(), examples.end());
  return expected;
}

std::set<std::string> ExpectedFiles(const std::string& buildDir) {
  std::set<std::string> expected = SkorvelFiles();
  if (GalleryBuilt(buildDir)) expected.insert(kInstalledWithGallery.begin(), kInstalledWithGallery.end());
  return expected;
}

std::set<std::string> FileNamesBelow(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : FilesBelow(directory)) names.insert(name);
  return names;
}

std::string Decompressed(const std::string& file) {
  return RunProgram(FindOnPath("gzip"), {{"-dc", file}, {}, "", ""}).out;
}

// The files below `directory`, where the install with `prefix` put them: the unit names the
// installed skorvel-serve, the compressed pages and changelog are the sources' bytes, compressed
// as Debian wants (gzip -n: no file name and no time in the header, so two builds are alike).
void ExpectInstalledFiles(const std::string& directory, const std::string& prefix, const std::string& buildDir) {
  EXPECT_EQ(FileNamesBelow(directory), ExpectedFiles(buildDir));
  const std::string unit = ReadHostFile(directory + "/lib/systemd/system/skorvel-serve.service").value_or("");
  EXPECT_NE(unit.find("\nExecStart=" + prefix + "/bin/skorvel-serve\n"), std::string::npos) << unit;
  EXPECT_NE(unit.find("\nEnvironmentFile=/etc/default/skorvel-serve\n"), std::string::npos) << unit;
  EXPECT_EQ(ReadHostFile(directory + "/share/skorvel/SKORVEL.COM"), ReadHostFile(SourceDir() + "/dos/SKORVEL.COM"));
  for (const std::string& example : SystemdExamples())
    EXPECT_EQ(ReadHostFile(directory + "/" + example), ReadHostFile(SourceDir() + "/systemd/" +
                                                                    std::filesystem::path(example).filename().string()));
  std::map<std::string, std::string> sources;
  for (const std::string& name : ExpectedFiles(buildDir)) {
    const std::filesystem::path path(name);
    if (path.extension() != ".gz") continue;
    sources[name] = path.parent_path().filename() == "man1"
                        ? SourceDir() + "/man/" + path.stem().string()
                        : SourceDir() + "/packaging/changelog";
  }
  for (const auto& [name, source] : sources) {
    SCOPED_TRACE(name);
    const std::string compressed = ReadHostFile(directory + "/" + name).value_or("");
    ASSERT_GE(compressed.size(), 10u);
    EXPECT_EQ(compressed.substr(0, 2), "\x1f\x8b");
    EXPECT_EQ(compressed[3] & 0x08, 0) << "the file name is stored";
    EXPECT_EQ(compressed.substr(4, 4), std::string(4, '\0')) << "the time is stored";
    EXPECT_EQ(compressed[8], '\x02') << "not compressed with -9";
    EXPECT_EQ(Decompressed(directory + "/" + name), ReadHostFile(source));
  }
  for (const char* package : {"skorvel", "skorvel-gallery"}) {
    if (access((directory + "/share/doc/" + package).c_str(), F_OK) != 0) continue;
    EXPECT_EQ(ReadHostFile(directory + "/share/doc/" + package + "/copyright"),
              ReadHostFile(SourceDir() + "/packaging/copyright"));
  }
}

TEST(Package, CmakeInstallPlacesTheProgramsPagesUnitAndSkorvelCom) {
  const TempDrive prefix;
  const ProgramResult install =
      RunProgram(FindOnPath("cmake"), {{"--install", BuildDir(), "--prefix", prefix.Root()}, {}, BuildDir(), ""});
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  ExpectInstalledFiles(prefix.Root(), prefix.Root(), BuildDir());
}

// The packages of a release build, as the README makes them: the build preset "default" in a
// directory of its own, then cpack -G DEB.
struct ReleasePackages {
  TempDrive work;
  std::map<std::string, std::string> files;  // package name (skorvel) to its .deb
  std::string BuildDir() const { return work.Path("build"); }
};

// skorvel_1.7_amd64.deb: skorvel.
std::string PackageOf(const std::string& fileName) { return fileName.substr(0, fileName.find('_')); }

void MakeReleasePackages(ReleasePackages& made) {
  const std::vector<std::pair<std::string, std::string>> env = {{"PATH", "/usr/bin:/bin"}};
  const std::string cmake = FindOnPath("cmake");
  const ProgramResult configure =
      RunProgram(cmake, {{"--preset", "default", "-B", made.BuildDir()}, env, SourceDir(), ""});
  ASSERT_EQ(configure.status, 0) << configure.out << configure.err;
  const ProgramResult build = RunProgram(cmake, {{"--build", made.BuildDir(), "-j", "4"}, env, SourceDir(), ""});
  ASSERT_EQ(build.status, 0) << build.out << build.err;
  const ProgramResult pack = RunProgram(
      FindOnPath("cpack"), {{"-G", "DEB", "-B", made.work.Path("out"), "--config", made.BuildDir() + "/CPackConfig.cmake"},
                            env, made.BuildDir(), ""});
  ASSERT_EQ(pack.status, 0) << pack.out << pack.err;
  for (const auto& entry : std::filesystem::directory_iterator(made.work.Path("out")))
    if (entry.path().extension() == ".deb") made.files[PackageOf(entry.path().filename().string())] = entry.path();
}

// The packages expected, by name, with the files each holds below /usr.
std::map<std::string, std::set<std::string>> ExpectedPackages(const ReleasePackages& made) {
  std::map<std::string, std::set<std::string>> expected = {{"skorvel", SkorvelFiles()}};
  if (GalleryBuilt(made.BuildDir())) expected["skorvel-gallery"] = kInstalledWithGallery;
  return expected;
}

std::string Field(const std::string& package, const std::string& field) {
  std::string value = RunProgram(FindOnPath("dpkg-deb"), {{"-f", package, field}, {}, "", ""}).out;
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

// Every file below /usr, root's, with the modes Debian gives: 0755 for directories and programs,
// 0644 for the rest.
void ExpectFilesOwnersAndModes(const ReleasePackages& made) {
  std::map<std::string, std::set<std::string>> held;
  for (const auto& [package, path] : made.files) {
    SCOPED_TRACE(package);
    const ProgramResult listing = RunProgram(FindOnPath("dpkg-deb"), {{"-c", path}, {}, "", ""});
    ASSERT_EQ(listing.status, 0) << listing.err;
    std::istringstream lines(listing.out);
    std::string modes, owners, size, date, time, file;
    while (lines >> modes >> owners >> size >> date >> time >> file) {
      EXPECT_EQ(owners, "root/root") << file;
      if (file.back() == '/') {
        EXPECT_EQ(modes, "drwxr-xr-x") << file;
        continue;
      }
      ASSERT_EQ(file.rfind("./usr/", 0), 0u) << file << ": outside /usr";
      file = file.substr(6);
      EXPECT_EQ(modes, file.rfind("bin/", 0) == 0 ? "-rwxr-xr-x" : "-rw-r--r--") << file;
      held[package].insert(file);
    }
  }
  EXPECT_EQ(held, ExpectedPackages(made));
}

// The control fields: the version of the programs and of the changelog's last entry, a synopsis
// and an extended description, and the dependencies dpkg-shlibdeps found in the programs.
void ExpectFields(const ReleasePackages& made) {
  const std::string project = RunProgram(SkorvelBinary(), {{"--version"}, {}, "", ""}).out;  // "skorvel 1.7\n"
  const std::string version = project.substr(8, project.size() - 9);
  const std::string changelog = ReadHostFile(SourceDir() + "/packaging/changelog").value_or("");
  EXPECT_EQ(changelog.rfind("skorvel (" + version + ") ", 0), 0u) << "the changelog's last entry is not " << version;
  for (const auto& [package, path] : made.files) {
    SCOPED_TRACE(package);
    EXPECT_EQ(std::filesystem::path(path).filename(),
              package + "_" + version + "_" + Field(path, "Architecture") + ".deb");
    EXPECT_EQ(Field(path, "Package"), package);
    EXPECT_EQ(Field(path, "Version"), version);
    EXPECT_EQ(Field(path, "Section"), "comm");
    EXPECT_EQ(Field(path, "Priority"), "optional");
    EXPECT_EQ(Field(path, "Maintainer"), "SKORVEL developers <skorvel@example.org>");
    const std::string description = Field(path, "Description");
    EXPECT_GT(description.find('\n'), 20u) << description;
    EXPECT_NE(description.find("\n "), std::string::npos) << description;
    if (package == "skorvel") {
      // Static programs and a bash script (bash is essential): no library.
      EXPECT_EQ(Field(path, "Depends"), "");
      EXPECT_EQ(Field(path, "Suggests"), "skorvel-gallery");
    } else {
      const std::string depends = Field(path, "Depends");
      for (const char* library : {"libansilove1 (", "libc6 (", "libstdc++6 ("})
        EXPECT_NE(depends.find(library), std::string::npos) << depends;
    }
  }
}

// No error and no warning: each tag lintian would raise that does not apply is overridden in
// packaging/*.lintian-overrides, with the reason. Its notes (I:) are shown.
void ExpectLintianPasses(const ReleasePackages& made) {
  const std::string lintian = NeededTool("lintian", "lintian");
  if (lintian.empty()) return;
  std::vector<std::string> args = {"--display-info"};
  for (const auto& [package, path] : made.files) args.push_back(path);
  const ProgramResult checked = RunProgram(lintian, {args, {{"PATH", "/usr/bin:/bin"}}, "", ""});
  std::cout << "lintian --display-info:\n" << checked.out;
  std::istringstream lines(checked.out);
  std::vector<std::string> faults;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) faults.push_back(line);
  EXPECT_EQ(faults, std::vector<std::string>{}) << checked.out << checked.err;
  EXPECT_EQ(checked.status, 0) << checked.err;
}

// dpkg installs the packages into a root of their own (--root, a new dpkg database there) and
// removes them again; skorvel-gallery's libraries are not in that root (--force-depends).
void ExpectDpkgInstallsAndRemoves(const ReleasePackages& made) {
  const std::string dpkg = NeededTool("dpkg", "dpkg");
  if (dpkg.empty()) return;
  const TempDrive root;
  root.Write("var/lib/dpkg/status", "");
  for (const char* directory : {"var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers"})
    root.MakeDir(directory);
  const std::vector<std::pair<std::string, std::string>> env = {{"PATH", "/usr/sbin:/usr/bin:/sbin:/bin"}};
  const std::vector<std::string> options = {"--root=" + root.Root(), "--force-not-root", "--force-depends",
                                            "--log=/dev/null"};
  std::vector<std::string> install = options;
  install.push_back("--install");
  for (const auto& [package, path] : made.files) install.push_back(path);
  const ProgramResult installed = RunProgram(dpkg, {install, env, root.Root(), ""});
  ASSERT_EQ(installed.status, 0) << installed.out << installed.err;

  std::set<std::string> expected;
  for (const auto& [package, files] : ExpectedPackages(made)) expected.insert(files.begin(), files.end());
  EXPECT_EQ(FileNamesBelow(root.Path("usr")), expected);
  ExpectInstalledFiles(root.Path("usr"), "/usr", made.BuildDir());
  // The programs run from where the package put them, with no library of that root: static.
  for (const std::string program : {"skorvel", "skorvel-command", "skorvel-serve", "skorvel-config-ra"}) {
    const ProgramResult version = RunProgram(root.Path("usr/bin/" + program), {{"--version"}, {}, "", ""});
    EXPECT_EQ(version.status, 0) << program << version.err;
    EXPECT_EQ(version.out.rfind(program + " 1.", 0), 0u) << version.out;
  }

  std::vector<std::string> purge = options;
  purge.push_back("--purge");
  for (const auto& [package, path] : made.files) purge.push_back(package);
  const ProgramResult purged = RunProgram(dpkg, {purge, env, root.Root(), ""});
  ASSERT_EQ(purged.status, 0) << purged.out << purged.err;
  EXPECT_FALSE(std::filesystem::exists(root.Path("usr"))) << "dpkg left files or directories in usr";
  for (const auto& [name, bytes] : FilesBelow(root.Root()))
    EXPECT_EQ(name.rfind("var/lib/dpkg/", 0), 0u) << name << " is left";
}

// One test, so that the release build is made once.
TEST(Package, ReleaseBuildsPackagesThatLintianPassesAndDpkgInstallsAndRemoves) {
  // cpack computes the dependencies with dpkg-shlibdeps; dpkg-deb reads the packages.
  if (NeededTool("dpkg-shlibdeps", "dpkg-dev").empty() || NeededTool("dpkg-deb", "dpkg").empty()) return;
  ReleasePackages made;
  MakeReleasePackages(made);
  if (HasFatalFailure()) return;
  {
    SCOPED_TRACE("files, owners and modes");
    ExpectFilesOwnersAndModes(made);
  }
  {
    SCOPED_TRACE("control fields");
    ExpectFields(made);
  }
  {
    SCOPED_TRACE("lintian");
    ExpectLintianPasses(made);
  }
  {
    SCOPED_TRACE("dpkg in a throw-away root");
    ExpectDpkgInstallsAndRemoves(made);
  }
}

}  // namespace
}  // namespace skorvel::testing
