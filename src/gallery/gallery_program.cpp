// The gallery's entry: the check's reading of the site, the page, one file written.
#include "gallery/gallery_program.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "check/check_text.h"
#include "check/site_check.h"
#include "dos/command_tail.h"
#include "dos/drives.h"
#include "gallery/gallery_page.h"
#include "site/bbs_rights.h"

namespace skorvel::gallery {
namespace {

constexpr int kNotWritten = 2;
constexpr const char* kUsage = "Usage: skorvel-gallery [#N] FILE   (writes the HTML page of node N's designs to FILE)\n";

bool WritePage(const std::string& path, const std::string& page) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(page.data(), static_cast<std::streamsize>(page.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int RunGallery(int argc, const char* const* argv) {
  // Started as root, the gallery reads the designs and writes its page with the BBS's rights, as
  // a run does its file work, and takes them on before it reads an argument: a variant that
  // links to a file only root may read is not drawn, and the page is the BBS user's.
  const dos::BbsRights rights = TakeOnBbsRightsFirst();
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return kNotWritten;
  }
  const std::string file = argv[argc - 1];
  const dos::DriveSetup setup = dos::SetUpDrivesFromEnvironment();
  if (!setup.error.empty()) {
    std::fprintf(stderr, "%s\n", setup.error.c_str());
    return kNotWritten;
  }
  dos::InstallDrives(setup.map);
  // Root without them would draw what only root may read, into a page made at a name that
  // another account may have chosen: no page.
  if (rights.WritesNothing()) {
    std::fprintf(stderr, "%s: no page written\n", rights.line.c_str());
    return kNotWritten;
  }
  const check::SiteCheck site = check::CheckSite(dos::CommandTail(argc - 1, argv));
  if (!site.started) {
    // What keeps a run from starting is what the check tells: its report says it.
    std::fputs(check::CheckText(site).c_str(), stderr);
    return kNotWritten;
  }
  if (!WritePage(file, GalleryPage(site))) {
    std::fprintf(stderr, "skorvel-gallery: cannot write %s\n", file.c_str());
    return kNotWritten;
  }
  std::printf("%s: %zu entries, %zu problems (skorvel --check tells them)\n", file.c_str(), site.entries.size(),
              site.problems.size());
  return 0;
}

}  // namespace skorvel::gallery
