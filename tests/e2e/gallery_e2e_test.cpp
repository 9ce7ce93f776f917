// skorvel-gallery on the example site, its page loaded in a real headless Chromium in a laptop's
// window of 1200 x 900: the page loads, every picture loads at the screen's size and inside the
// window's width, the captions name the files as the host spells them, and the marks stand on
// the right variants. And the gallery's Linux options.
#include <gtest/gtest.h>

#include <cctype>

#include <map>
#include <set>
#include <sstream>

#include "support/needed_tool.h"
#include "support/program.h"
#include "support/site_fixture.h"
#include "support/temp_drive.h"

namespace skorvel::testing {
namespace {

// Appended to the page under test: once everything has loaded, what Chromium made of each
// picture (its caption, its drawn size, its right edge against the window's width) and where the
// marks stand, as lines of a <pre id="probe"> that --dump-dom shows.
constexpr std::string_view kProbe = R"(<script>
window.addEventListener('load', () => {
  const lines = ['IMAGES'];
  for (const img of document.images) {
    const box = img.getBoundingClientRect();
    const caption = img.closest('figure').querySelector('figcaption').textContent.split(' ')[0];
    lines.push(img.alt + ' ' + (img.complete && img.naturalWidth > 0 ? 'loaded' : 'broken') + ' ' +
               img.naturalWidth + 'x' + img.naturalHeight + ' ' + caption + ' ' +
               (box.right <= window.innerWidth && box.width === img.naturalWidth ? 'inside' : 'outside'));
  }
  lines.push('WIDTH');
  lines.push(window.innerWidth + ' ' + document.documentElement.scrollWidth);
  lines.push('MARKS');
  for (const row of document.querySelectorAll('section.entry')) {
    const named = (selector) => [...row.querySelectorAll(selector)].map((cell) => cell.dataset.variant).join(',');
    const files = (selector) => [...row.querySelectorAll(selector)].map((figure) => figure.dataset.file).join(',');
    lines.push(row.dataset.position + ' live=' + named('.variant.live') + ' next=' + named('.variant.next') +
               ' missing=' + files('figure[data-missing]') + ' stand-in=' + files('figure[data-stand-in]'));
  }
  lines.push('END');
  const probe = document.createElement('pre');
  probe.id = 'probe';
  probe.textContent = lines.join('\n');
  document.body.appendChild(probe);
});
</script>)";

// The lines of the probe between `from` and the next heading.
std::vector<std::string> ProbeLines(const std::string& dom, const std::string& from) {
  const std::size_t start = dom.find("<pre id=\"probe\">");
  std::istringstream lines(start == std::string::npos ? "" : dom.substr(start + 16));
  std::vector<std::string> found;
  std::string line;
  bool in = false;
  while (std::getline(lines, line) && line.find("END") != 0) {
    if (line == "IMAGES" || line == "WIDTH" || line == "MARKS") {
      in = line == from;
      continue;
    }
    if (in) found.push_back(line);
  }
  return found;
}

// A screen's rows as the BBS shows it: its lines before the Ctrl-Z that ends the art.
int RowsOf(const std::string& screen) {
  const std::string art = screen.substr(0, screen.find('\x1a'));
  int rows = 0;
  for (std::size_t at = art.find("\r\n"); at != std::string::npos; at = art.find("\r\n", at + 2)) ++rows;
  return rows + (art.size() >= 2 && art.substr(art.size() - 2) == "\r\n" ? 0 : 1);
}

TEST(Gallery, ExampleSitePageLoadsInChromiumWithEveryPictureAtItsSizeAndTheMarksRight) {
  const std::string browser = NeededTool("chromium", "chromium");
  if (browser.empty()) return;
  // The build makes skorvel-gallery only where libansilove is found.
  const std::string gallery = NeededTool(BuildDir() + "/skorvel-gallery", "libansilove-dev");
  if (gallery.empty()) return;

  // The example site as node 2's, after two runs: LOGO2 and the others' second designs are live.
  // Two of its files spelt in capitals on the host, which a run finds as LOGO1.ans and LOGO2.asc.
  const std::map<std::string, std::string> capitals = {{"RA/TXT/LOGO1.ans", "RA/TXT/LOGO1.ANS"},
                                                       {"RA/TXT/LOGO2.asc", "RA/TXT/LOGO2.ASC"}};
  TempDrive site;
  for (const auto& [name, bytes] : FilesBelow(SourceDir() + "/examples/site"))
    site.Write(capitals.count(name) ? capitals.at(name) : name, bytes);
  site.Write("SKORVEL/skorvel2.CTL", site.Read("SKORVEL/skorvel.CTL"));
  const ProgramRun run{{"#2"}, {{"SKORVEL_DRIVES", site.DrivesValue()}, {"RA", "C:\\RA"}, {"SKORVEL", "C:\\SKORVEL"}},
                       site.Path("SKORVEL"), ""};
  for (int i = 0; i < 2; ++i) ASSERT_EQ(RunProgram(SkorvelBinary(), run).status, 0);

  TempDrive page;
  ProgramRun draw = run;
  draw.args = {"#2", page.Path("designs.html")};
  const ProgramResult drawn = RunProgram(gallery, draw);
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  std::string html = page.Read("designs.html");
  // A format missing beside an ANSI design names the program that makes it.
  EXPECT_NE(html.find("HEADLN1.avt is missing: a run leaves the Avatar screen as it was; make it with skorvel-convert"),
            std::string::npos);
  const std::size_t end = html.rfind("</body>");
  ASSERT_NE(end, std::string::npos);
  page.Write("probe.html", html.insert(end, kProbe));

  page.MakeDir("profile");
  std::vector<std::string> args = {"--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                   "--user-data-dir=" + page.Path("profile"), "--virtual-time-budget=10000",
                                   "--window-size=1200,900", "--hide-scrollbars"};
  if (geteuid() == 0) args.push_back("--no-sandbox");  // Chromium's sandbox refuses to run as root
  args.push_back("--dump-dom");
  args.push_back("file://" + page.Path("probe.html"));
  const ProgramResult chromium = RunProgram(browser, {args, {{"HOME", page.Path("profile")}}, page.Root(), ""});
  ASSERT_EQ(chromium.status, 0) << chromium.err;
  ASSERT_NE(chromium.out.find("<pre id=\"probe\">"), std::string::npos) << chromium.err;

  // Every ANSI, ASCII and Avatar screen of the site is drawn, whole, 80 columns of 8 pixels and 16
  // a row, at that size inside the window, named as the host spells it (the file is read by that name).
  std::set<std::string> drawnFiles;
  for (const std::string& line : ProbeLines(chromium.out, "IMAGES")) {
    SCOPED_TRACE(line);
    std::istringstream fields(line);
    std::string name, state, size, caption, inside;
    fields >> name >> state >> size >> caption >> inside;
    EXPECT_EQ(state, "loaded");
    EXPECT_EQ(caption, name);
    EXPECT_EQ(inside, "inside");
    const std::string screen = site.Read("RA/TXT/" + name);
    EXPECT_EQ(size, "640x" + std::to_string(16 * RowsOf(screen)));
    drawnFiles.insert(name);
  }
  std::set<std::string> screens;
  for (const auto& [name, bytes] : FilesBelow(site.Path("RA/TXT"))) {
    const std::string extension = name.substr(name.rfind('.') + 1);
    const bool output = name.starts_with("WELCOME2.") || name.starts_with("NEWS2.") || name.starts_with("GOODBYE2.");
    std::string format = extension;
    for (char& c : format) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!output && (format == "ans" || format == "asc" || format == "avt")) screens.insert(name);
  }
  EXPECT_EQ(drawnFiles, screens);
  EXPECT_TRUE(drawnFiles.count("LOGO1.ANS") && drawnFiles.count("LOGO2.ASC"));
  // The designs wrap: nothing runs off the window's right edge.
  EXPECT_EQ(ProbeLines(chromium.out, "WIDTH"), std::vector<std::string>{"1200 1200"});

  // After two runs of the rotation the second design is live and the third is next; HEADLN and
  // BYE have no ASCII variants, so their default screens are live and next, and each variant
  // shows the default screen a run copies for it, not a missing file; their Avatar ones are
  // missing, and shown as missing.
  EXPECT_EQ(ProbeLines(chromium.out, "MARKS"),
            (std::vector<std::string>{
                "1 live=LOGO2 next=LOGO3 missing= stand-in=",
                "2 live=HEADLN2,DEF2.ASC next=HEADLN3,DEF2.ASC missing=HEADLN1.avt,HEADLN2.avt,HEADLN3.avt "
                "stand-in=DEF2.ASC,DEF2.ASC,DEF2.ASC",
                "3 live=BYE2,DEF3.ASC next=BYE3,DEF3.ASC missing=BYE1.avt,BYE2.avt,BYE3.avt "
                "stand-in=DEF3.ASC,DEF3.ASC,DEF3.ASC",
            }));
}

// The Linux options come before anything is looked at: --help is never the page's name, and no
// option starts a search of the host (here nothing is set, as for a root who forgot it all).
TEST(Gallery, TakesTheLinuxOptionsAsEveryProgramDoes) {
  const std::string gallery = NeededTool(BuildDir() + "/skorvel-gallery", "libansilove-dev");
  if (gallery.empty()) return;
  struct OptionCase {
    std::vector<std::string> args;
    std::string out;  // its start
    std::string err;
    int status;
  };
  const std::string tryHelp = "Try 'skorvel-gallery --help' for more information.\n";
  const std::vector<OptionCase> cases = {
      {{"--help"}, "Usage: skorvel-gallery [--help | --version]\n", "", 0},
      {{"-h"}, "Usage: skorvel-gallery [--help | --version]\n", "", 0},
      {{"--help", "#2", "page.html"}, "Usage: skorvel-gallery [--help | --version]\n", "", 0},
      {{"--version"}, "skorvel-gallery 1.7\n", "", 0},
      {{"--frobnicate", "page.html"}, "", "skorvel-gallery: unrecognized option '--frobnicate'\n" + tryHelp, 2},
      {{}, "", "Usage: skorvel-gallery ['#N'] FILE   (writes the HTML page of node N's designs to FILE)\n" + tryHelp,
       2},
      {{"--"}, "", "Usage: skorvel-gallery ['#N'] FILE   (writes the HTML page of node N's designs to FILE)\n" + tryHelp,
       2},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
    TempDrive cwd;
    const ProgramResult result = RunProgram(gallery, {c.args, {}, cwd.Root(), ""});
    EXPECT_TRUE(result.out.starts_with(c.out)) << result.out;
    if (c.out.empty()) {
      EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
    EXPECT_TRUE(FilesBelow(cwd.Root()).empty()) << "nothing written";
  }
  // The help text is the others' kind: LF line ends, 80 columns, and what a sysop looks for.
  const std::string help = RunProgram(gallery, {{"--help"}, {}, "/", ""}).out;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  for (const char* word : {"'#N'", "FILE", "--version", "SKORVEL_DRIVES", "man skorvel-gallery"})
    EXPECT_NE(help.find(word), std::string::npos) << word;

  // "--" ends the options: the node argument and the page's name follow it.
  TempDrive site;
  for (const auto& [name, bytes] : FilesBelow(SourceDir() + "/examples/site")) site.Write(name, bytes);
  site.Write("SKORVEL/skorvel2.CTL", site.Read("SKORVEL/skorvel.CTL"));
  const ProgramResult drawn =
      RunProgram(gallery, {{"--", "#2", site.Path("node2.html")},
                           {{"SKORVEL_DRIVES", site.DrivesValue()}, {"RA", "C:\\RA"}, {"SKORVEL", "C:\\SKORVEL"}},
                           site.Path("SKORVEL"), ""});
  EXPECT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_NE(site.Read("node2.html").find("Designs of node 2"), std::string::npos);
}

}  // namespace
}  // namespace skorvel::testing
