// skorvel-gallery on the example site, its page loaded in a real headless Chromium: the page
// loads, every picture loads at the screen's size, and the marks stand on the right variants.
#include <gtest/gtest.h>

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
// picture and where the marks stand, as lines of a <pre id="probe"> that --dump-dom shows.
constexpr std::string_view kProbe = R"(<script>
window.addEventListener('load', () => {
  const lines = ['IMAGES'];
  for (const img of document.images)
    lines.push(img.alt + ' ' + (img.complete && img.naturalWidth > 0 ? 'loaded' : 'broken') + ' ' +
               img.naturalWidth + 'x' + img.naturalHeight);
  lines.push('MARKS');
  for (const row of document.querySelectorAll('tr.entry')) {
    const named = (selector) => [...row.querySelectorAll(selector)].map((cell) => cell.dataset.variant).join(',');
    const missing = [...row.querySelectorAll('figure[data-missing]')].map((figure) => figure.dataset.file).join(',');
    lines.push(row.dataset.position + ' live=' + named('td.live') + ' next=' + named('td.next') + ' missing=' + missing);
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
    if (line == "IMAGES" || line == "MARKS") {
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
  TempDrive site;
  for (const auto& [name, bytes] : FilesBelow(SourceDir() + "/examples/site")) site.Write(name, bytes);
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
                                   "--user-data-dir=" + page.Path("profile"), "--virtual-time-budget=10000"};
  if (geteuid() == 0) args.push_back("--no-sandbox");  // Chromium's sandbox refuses to run as root
  args.push_back("--dump-dom");
  args.push_back("file://" + page.Path("probe.html"));
  const ProgramResult chromium = RunProgram(browser, {args, {{"HOME", page.Path("profile")}}, page.Root(), ""});
  ASSERT_EQ(chromium.status, 0) << chromium.err;
  ASSERT_NE(chromium.out.find("<pre id=\"probe\">"), std::string::npos) << chromium.err;

  // Every ANSI, ASCII and Avatar screen of the site is drawn once, whole, 80 columns of 8 pixels and 16 a row.
  std::set<std::string> drawnFiles;
  for (const std::string& line : ProbeLines(chromium.out, "IMAGES")) {
    SCOPED_TRACE(line);
    std::istringstream fields(line);
    std::string name, state, size;
    fields >> name >> state >> size;
    EXPECT_EQ(state, "loaded");
    const std::string screen = site.Read("RA/TXT/" + name);
    EXPECT_EQ(size, "640x" + std::to_string(16 * RowsOf(screen)));
    drawnFiles.insert(name);
  }
  std::set<std::string> screens;
  for (const auto& [name, bytes] : FilesBelow(site.Path("RA/TXT"))) {
    const std::string extension = name.substr(name.rfind('.') + 1);
    const bool output = name.starts_with("WELCOME2.") || name.starts_with("NEWS2.") || name.starts_with("GOODBYE2.");
    if (!output && (extension == "ans" || extension == "asc" || extension == "ASC" || extension == "avt"))
      screens.insert(name);
  }
  EXPECT_EQ(drawnFiles, screens);

  // After two runs of the rotation the second design is live and the third is next; HEADLN and
  // BYE have no ASCII variants, so their default screens are live and next; their Avatar ones
  // are missing, and shown as missing.
  EXPECT_EQ(ProbeLines(chromium.out, "MARKS"),
            (std::vector<std::string>{
                "1 live=LOGO2 next=LOGO3 missing=",
                "2 live=HEADLN2,DEF2.ASC next=HEADLN3,DEF2.ASC missing=HEADLN1.asc,HEADLN1.avt,HEADLN2.asc,HEADLN2.avt,"
                "HEADLN3.asc,HEADLN3.avt",
                "3 live=BYE2,DEF3.ASC next=BYE3,DEF3.ASC missing=BYE1.asc,BYE1.avt,BYE2.asc,BYE2.avt,BYE3.asc,BYE3.avt",
            }));
}

}  // namespace
}  // namespace skorvel::testing
