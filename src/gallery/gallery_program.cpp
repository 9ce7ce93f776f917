// The gallery's entry: the check's reading of the site, the page, one file written.
#include "gallery/gallery_program.h"

#include <cstdio>
#include <string>

#include "check/check_text.h"
#include "check/site_check.h"
#include "dos/command_tail.h"
#include "run/program_options.h"
#include "gallery/gallery_page.h"
#include "gallery/page_file.h"
#include "site/program_start.h"

namespace skorvel::gallery {
namespace {

constexpr int kNotWritten = 2;
constexpr const char* kUsage =
    "Usage: skorvel-gallery ['#N'] FILE   (writes the HTML page of node N's designs to FILE)\n"
    "Try 'skorvel-gallery --help' for more information.\n";

}  // namespace

int RunGallery(int argc, const char* const* argv) {
  // Started as root, the gallery reads the designs and writes its page with the BBS's rights, as
  // a run does its file work, and takes them on before it reads an argument: a variant that
  // links to a file only root may read is not drawn, and the page is the BBS user's.
  const ProgramStart start = StartProgram();
  const dos::BbsRights& rights = start.rights;
  // --help, -h and --version as every program of SKORVEL takes them, before any look at a site:
  // never taken for the page's name, and no search of the host for a control file.
  const ProgramOptions options = ReadProgramOptions(argc, argv);
  if (options.request != OptionRequest::kRun) {
    AnswerRequest(Program::kSkorvelGallery, options, SKORVEL_VERSION);
    return options.request == OptionRequest::kUnknown ? kNotWritten : 0;
  }
  // What "--" stood before is left out: the node argument and FILE follow it.
  const int skipped = options.firstOperand - 1;
  argc -= skipped;
  argv += skipped;
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return kNotWritten;
  }
  const std::string file = argv[argc - 1];
  if (!start.drivesError.empty()) {
    std::fprintf(stderr, "%s\n", start.drivesError.c_str());
    return kNotWritten;
  }
  // Root without them would draw what only root may read, into a page made at a name that
  // another account may have chosen: no page.
  if (rights.WritesNothing()) {
    std::fprintf(stderr, "%s: no page written\n", rights.line.c_str());
    return kNotWritten;
  }
  const check::SiteCheck site = check::CheckSite(start.drives, dos::CommandTail(argc - 1, argv));
  if (!site.started) {
    // What keeps a run from starting is what the check tells: its report says it.
    std::fputs(check::CheckText(site).c_str(), stderr);
    return kNotWritten;
  }
  const std::string unwritten = WritePageFile(start.drives, file, GalleryPage(site));
  if (!unwritten.empty()) {
    std::fprintf(stderr, "%s\n", unwritten.c_str());
    return kNotWritten;
  }
  std::printf("%s: %zu entries, %zu problems (skorvel --check tells them)\n", file.c_str(), site.entries.size(),
              site.problems.size());
  return 0;
}

}  // namespace skorvel::gallery
