// skorvel --check held against the run that follows it, over sites made at random from a fixed
// list of seeds (the same sites on every run of the test): entries, gaps, letter case, formats,
// state files in step, short, long, junk, empty or odd, and slips. The check changes nothing;
// every failure the run ends with is one the check quotes, message and place; exit status 0
// means the run installs every screen it names; and each screen and state number the check
// foretells is the one the run leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/drive_snapshot.h"
#include "support/rotation_site.h"
#include "support/site_fixture.h"
#include "support/unprivileged.h"

namespace skorvel::testing {
namespace {

constexpr unsigned kFirstSeed = 1;
constexpr unsigned kSites = 240;

class Pick {
 public:
  explicit Pick(unsigned seed) : generator_(seed) {}
  bool Chance(double p) { return std::bernoulli_distribution(p)(generator_); }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(generator_); }
  template <typename T>
  const T& One(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Between(0, static_cast<int>(items.size()) - 1))];
  }
  template <typename T>
  void Shuffle(std::vector<T>& items) { std::shuffle(items.begin(), items.end(), generator_); }

 private:
  std::mt19937 generator_;
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A file name as a sysop may have spelt it on disk: LOGO1.ans, logo1.ANS, LOGO1.ANS.
std::string Spelt(Pick& pick, const std::string& base, const std::string& extension) {
  switch (pick.Between(0, 3)) {
    case 0: return Lower(base) + Upper(extension);
    case 1: return base + Upper(extension);
    default: return base + extension;
  }
}

struct Made {
  std::string node;  // "1" or "2"
  bool rotation = true;
  std::vector<std::string> readOnly;  // names below the root whose write bits go after the hand-over
  std::vector<std::string> locked;    // directories likewise
};

// The state file's text for `entries` entries of up to `most` variants, of one kind at random.
std::string StateText(Pick& pick, std::size_t entries, int most) {
  std::string text;
  const auto numbers = [&](std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) text += " " + std::to_string(pick.Between(0, most + 1)) + " \r\n";
  };
  switch (pick.Between(0, 10)) {
    case 0: case 1: case 2: numbers(entries); break;                       // in step
    case 3: numbers(entries > 1 ? entries - 1 : 0); break;                 // short
    case 4: numbers(entries + static_cast<std::size_t>(pick.Between(1, 2))); break;  // long
    case 5: text = pick.One(std::vector<std::string>{"junk\r\n", "x,y\r\n 2 \r\n", " 2,3 \r\n"}); break;
    case 6: text = pick.One(std::vector<std::string>{"", "\x1a", "\x1a 2 \r\n"}); break;  // no data
    case 7: text = pick.One(std::vector<std::string>{" -1 \r\n", " .5 \r\n", "-1E10\r\n", " 99 \r\n", " -3 \r\n"}); numbers(entries); break;
    default: break;                                                        // none yet
  }
  return text;
}

Made MakeSite(SiteFixture& site, Pick& pick) {
  Made made;
  made.node = pick.Chance(0.5) ? "1" : "2";
  made.rotation = pick.Chance(0.8);
  const bool ascii = pick.Chance(0.5);
  const bool avatar = pick.Chance(0.4);
  std::vector<std::string> inputs = {"LOGO", "BYE", "NEWS", "MENU"};
  std::vector<std::string> outputs = {"WELCOME", "GOODBYE", "HEADLN", "MAINMNU"};
  pick.Shuffle(inputs);
  pick.Shuffle(outputs);
  const std::size_t entries = static_cast<std::size_t>(pick.Between(1, 3));
  const bool tab = pick.Chance(0.03);
  const std::string end = pick.Chance(0.2) ? "\n" : "\r\n";
  std::string control = std::string("CYCLE ") + (made.rotation ? "Y" : pick.One(std::vector<std::string>{"N", "YES"})) + end;
  control += std::string("ASC ") + (ascii ? "Y" : "N") + end + "AVT " + (avatar ? "Y" : "N") + end;
  int most = 0;
  for (std::size_t e = 0; e < entries; ++e) {
    const std::string& input = inputs[e];
    const std::string output = outputs[e].substr(0, 7) + made.node;
    control += "INPUT NAME" + std::string(tab && e == 0 ? "\t" : " ") + input + end + "OUTPUT NAME " + outputs[e] + end;
    const int count = pick.Between(1, 5);
    most = std::max(most, count);
    std::vector<int> numbers;
    for (int n = 1; n <= count; ++n) numbers.push_back(n);
    if (count > 1 && pick.Chance(0.15)) {  // a gap: the census counts the same files, one number lacks its own
      numbers.erase(numbers.begin() + pick.Between(0, count - 2));
      numbers.push_back(count + 1);
    }
    std::vector<std::string> variantBytes;
    for (const int n : numbers) {
      const std::string base = input + std::to_string(n);
      const std::string ansi = Spelt(pick, base, ".ans");
      site.Write("RA/TXT/" + ansi, VariantBytes(ansi));
      variantBytes.push_back(VariantBytes(ansi));
      if (pick.Chance(0.8)) {
        const std::string name = Spelt(pick, base, ".asc");
        site.Write("RA/TXT/" + name, pick.Chance(0.06) ? std::string() : VariantBytes(name));
      }
      if (pick.Chance(0.8)) {
        const std::string name = Spelt(pick, base, ".avt");
        site.Write("RA/TXT/" + name, VariantBytes(name));
      }
    }
    if (pick.Chance(0.5)) site.Write("RA/TXT/DEF" + std::to_string(e + 1) + ".ASC", "default " + std::to_string(e + 1) + "\r\n");
    for (const std::string extension : {".ans", ".asc", ".avt"}) {
      const std::string name = "RA/TXT/" + Spelt(pick, output, extension);
      const int kind = pick.Between(0, 49);  // 0: a directory there; 1: a read-only screen; to 23: a screen
      if (kind == 0) {
        site.MakeDir(name);
      } else if (kind < 24) {
        site.Write(name, kind < 20 ? pick.One(variantBytes) : std::string("an old design\r\n"));
        if (kind == 1) made.readOnly.push_back(name);
      }
    }
  }
  site.Write("SKORVEL/skorvel" + made.node + ".CTL", control);
  for (const std::string directory : {"RA/TXT", "SKORVEL"})
    if (pick.Chance(0.03)) made.locked.push_back(directory);
  const std::string state = StateText(pick, entries, most);
  if (!state.empty() || pick.Chance(0.3)) {
    const std::string name = "SKORVEL/" + Spelt(pick, "SKORVEL" + made.node, ".num");
    site.Write(name, state);
    if (pick.Chance(0.08)) made.readOnly.push_back(name);
  }
  return made;
}

// The file below the root whose name equals `relative` in any letter case.
std::optional<std::string> FileOf(const std::map<std::string, std::string>& files, const std::string& relative) {
  for (const auto& [name, bytes] : files)
    if (Lower(name) == Lower(relative)) return bytes;
  return std::nullopt;
}

// What the check foretells of one entry: "LOGO2 (rotation after 1): WELCOME1.ans from LOGO2.ans; ..."
// or "a draw by the clock among LOGO1 to LOGO3"; empty for an entry without variants.
std::vector<std::string> NextRunLines(const std::string& report) {
  std::vector<std::string> next;
  for (const std::string& line : ConsoleLines(report)) {
    if (line.starts_with(" Entry ")) next.emplace_back();
    constexpr std::string_view kNext = "   Next run   : ";
    if (line.starts_with(kNext) && !next.empty()) next.back() = line.substr(kNext.size());
  }
  return next;
}

// The variant the run took for each entry it walked: LOGO2 from " Using file  : LOGO2.ANS" or
// " Missing file: LOGO2.ANS - screens left as they were".
std::vector<std::string> VariantsTaken(const std::string& out) {
  std::vector<std::string> taken;
  for (const std::string& line : ConsoleLines(out)) {
    for (const std::string_view start : {" Using file  : ", " Missing file: "}) {
      if (!line.starts_with(start)) continue;
      const std::string rest = line.substr(start.size());
      const std::size_t ansi = rest.find(".ANS");
      if (start.starts_with(" Missing") && !rest.ends_with(" - screens left as they were")) continue;
      taken.push_back(rest.substr(0, ansi));
    }
  }
  return taken;
}

struct Tally {
  int sites = 0;
  int rotations = 0;
  int draws = 0;
  int failures = 0;
};

// Every screen "X from Y" holds Y's bytes from before the run, every "X left as it is" its own.
void ExpectScreens(const std::string& next, const std::map<std::string, std::string>& before,
                   const std::map<std::string, std::string>& after) {
  const std::size_t colon = next.find("): ");
  if (colon == std::string::npos) return;
  std::string rest = next.substr(colon + 3);
  std::size_t at = 0;
  while (at <= rest.size()) {
    const std::size_t stop = std::min(rest.find("; ", at), rest.size());
    const std::string part = rest.substr(at, stop - at);
    at = stop + 2;
    const std::string screen = "RA/TXT/" + part.substr(0, part.find(' '));
    if (const std::size_t from = part.find(" from "); from != std::string::npos)
      EXPECT_EQ(FileOf(after, screen), FileOf(before, "RA/TXT/" + part.substr(from + 6))) << part;
    else
      EXPECT_EQ(FileOf(after, screen), FileOf(before, screen)) << part;
  }
}

void HoldCheckAgainstRun(unsigned seed, Tally& tally) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  SiteFixture site;
  Pick pick(seed);
  const Made made = MakeSite(site, pick);
  const std::optional<std::vector<std::string>> unprivileged = UnprivilegedWrapper(site);
  if (!unprivileged) GTEST_SKIP() << "no way to run the check where permission bits bind";
  for (const std::string& name : made.readOnly) site.Chmod(name, 0444);
  for (const std::string& name : made.locked) site.Chmod(name, 0555);
  const std::string node = "#" + made.node;

  const auto looked = SnapshotBelow(site.Root());
  const ProgramResult check = site.RunUnder(*unprivileged, {"--check", node});
  EXPECT_EQ(SnapshotDifferences(looked, SnapshotBelow(site.Root())), std::vector<std::string>{});
  const auto before = site.Files();
  const ProgramResult run = site.RunUnder(*unprivileged, {node});
  const auto after = site.Files();
  const std::string both = "--- check\n" + check.out + "--- run\n" + run.out;
  ++tally.sites;

  // A failure the run ends with is quoted by the check, message and place.
  constexpr std::string_view kModule = " in module SKORVEL at ";
  const std::size_t module = run.out.rfind(kModule);
  if (module != std::string::npos) {
    ++tally.failures;
    const std::size_t lineStart = run.out.rfind('\n', module) + 1;
    const std::string message = run.out.substr(lineStart, module - lineStart);
    const std::size_t placeStart = module + kModule.size();
    const std::string place = run.out.substr(placeStart, run.out.find('\r', placeStart) - placeStart);
    // A draw by the clock copies the variant it draws: the check names the copy's target.
    const std::string target = place.substr(place.rfind(' ') + 1);
    const bool clockCopy = !made.rotation && place.starts_with("COPY ");
    const std::vector<std::string> lines = ConsoleLines(check.out);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      if (line.find("\"" + message + "\" at " + place) != std::string::npos) return true;
      return clockCopy && line.find("\"" + message + "\" at the copy of the variant the clock draws, such as COPY ") !=
                              std::string::npos && line.find(" " + target) != std::string::npos;
    })) << both;
    EXPECT_NE(check.status, 0) << both;
  }
  const std::vector<std::string> next = NextRunLines(check.out);
  const std::vector<std::string> taken = VariantsTaken(run.out);
  const bool walkedAll = module == std::string::npos && !next.empty() && taken.size() == next.size();
  // Exit status 0: the run walks every entry and installs every screen it names.
  if (check.status == 0) {
    EXPECT_TRUE(walkedAll) << both;
    EXPECT_EQ(run.out.find(" Missing file: "), std::string::npos) << both;
  }
  if (!walkedAll) return;
  std::string state;
  for (std::size_t e = 0; e < next.size(); ++e) {
    SCOPED_TRACE("entry " + std::to_string(e + 1) + ": " + next[e]);
    if (made.rotation) {
      ++tally.rotations;
      EXPECT_EQ(next[e].substr(0, next[e].find(' ')), taken[e]) << both;
      ExpectScreens(next[e], before, after);
      const std::string number = taken[e].substr(taken[e].find_first_of("-.0123456789"));
      state += (number.starts_with('-') ? "" : " ") + number + " \r\n";
    } else {
      ++tally.draws;
      // "a draw by the clock among LOGO1 to LOGO3": the run takes one of them, and its ANSI screen.
      const std::string last = next[e].substr(next[e].rfind(' ') + 1);
      const std::string input = last.substr(0, last.find_first_of("0123456789"));
      ASSERT_TRUE(taken[e].starts_with(input)) << both;
      const int drawn = std::stoi(taken[e].substr(input.size()));
      EXPECT_GE(drawn, 1) << both;
      EXPECT_LE(drawn, std::stoi(last.substr(input.size()))) << both;
    }
  }
  if (made.rotation) {
    EXPECT_EQ(FileOf(after, "SKORVEL/skorvel" + made.node + ".num"), state) << both;
  }
}

TEST(CheckForetells, WhatTheRunThatFollowsDoesOnRandomSites) {
  Tally tally;
  for (unsigned seed = kFirstSeed; seed < kFirstSeed + kSites; ++seed) {
    HoldCheckAgainstRun(seed, tally);
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) break;
  }
  std::cout << "sites " << tally.sites << ", rotations foretold " << tally.rotations << ", draws foretold "
            << tally.draws << ", runs that ended with a failure " << tally.failures << "\n";
}

}  // namespace
}  // namespace skorvel::testing
