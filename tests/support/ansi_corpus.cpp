// The corpus: small designs, each written the way art editors write theirs (ESC [ 0 m resets,
// CR LF line ends), so that libansilove and a DOS console agree on every one of them.
#include "support/ansi_corpus.h"

#include <cstdint>

#include "support/program.h"
#include "support/temp_drive.h"

namespace skorvel::testing {
namespace {

const std::string kReset = "\x1b[0m";

std::string Sgr(const std::string& codes) { return "\x1b[" + codes + "m"; }

// Overwriting after cursor moves: every move, position and the saved position.
std::string Cursor() {
  return "\x1b[2J" + Sgr("0;1;37") + "Harbour Light" + kReset + "\r\n" + "----------------\r\n" +
         "\x1b[2A\x1b[8C" + Sgr("1;33") + "LIGHT" + "\x1b[1B\x1b[5D" + Sgr("0;32") + "=====" +
         "\x1b[5;10H" + Sgr("0;36") + "at row 5" + "\x1b[s" + "\x1b[2;1f" + Sgr("0;31") + "X" + "\x1b[u" +
         Sgr("0;35") + " after the restore" + "\x1b[4;1H" + "overwritten" + "\x1b[11D" + Sgr("1;34") + "OVER" +
         "\x1b[3C" + "W" + "\x1b[10A" + "top" + kReset + "\r\n";
}

// A line longer than the row wraps at once, a full row and then CR LF leaves an empty row.
std::string Wrap() {
  std::string text = Sgr("0;1;32");
  for (int i = 0; i < 110; ++i) text += static_cast<char>('A' + i % 26);
  text += "\r\n" + Sgr("0;44") + std::string(80, ' ') + kReset + "\r\n" + "after the empty row\r\n";
  text += Sgr("0;33") + std::string(80, '\xc4') + "right after the full row" + kReset + "\r\n";
  return text;
}

// Blink on blocks and on text: without iCE colours it blinks, with them a bright background.
std::string Blink() {
  std::string text;
  for (int colour = 0; colour < 8; ++colour) {
    text += Sgr("0;5;3" + std::to_string(7 - colour) + ";4" + std::to_string(colour)) + " blink " +
            Sgr("0;4" + std::to_string(colour)) + " plain " + Sgr("0;1;5;3" + std::to_string(colour)) + "\xdb\xdb";
    text += kReset + "\r\n";
  }
  return text;
}

// TAB moves eight columns and draws nothing: the background stays.
std::string Tabs() {
  return Sgr("0;41") + std::string(80, '\xb0') + kReset + "\x1b[1;1H" + "a\tb\tc" + "\r\n" + "\t\tindented" +
         "\r\n" + std::string(72, '.') + "\tonto the next row" + kReset + "\r\n";
}

// The codes a BBS reads in its text files stay glyphs at their place; so do Avatar's own.
std::string ControlCodes() {
  return "\x01 wait\r\n" "\x06N is the caller\r\n" "\x0bS is the site\r\n" + Sgr("0;1;31") + "\x03\x03\x03" +
         Sgr("0;33") + " \x10 pointer \x11 \x1e\x1f\r\n" + Sgr("0;36") + "\x16 bar \x19 arrow \x07 \x08 \x7f" +
         kReset + "\r\n";
}

// Bright, reverse and their mixes.
std::string Attributes() {
  return Sgr("0;1;7") + "bright reverse" + Sgr("0;7;31") + " reverse red " + Sgr("0;31;7") + " again " +
         Sgr("0;5;7;32") + " blink reverse " + Sgr("0;1;30") + " dark grey " + Sgr("0;33;1;44") + " yellow on blue" +
         kReset + "\r\n" + "\x1b[1;1;31;42m" + "several of one" + kReset + "\r\n";
}

// The erase to the row's end where the row is blank, as art uses it after a clear.
std::string Erase() {
  return "\x1b[2J" + Sgr("0;36") + "a row\x1b[K" + "\r\n" + "\x1b[K\r\n" + "\x1b[3;40Hhalf way\x1b[K" + kReset + "\r\n";
}

// A design of blocks taller than a terminal: many attributes, long runs, every row full.
std::string Blocks() {
  std::string text = "\x1b[2J";
  std::uint32_t state = 12345;
  const std::string glyphs = "\xdb\xdb\xdb\xb0\xb1\xb2\xdc\xdf ";
  for (int row = 0; row < 40; ++row) {
    for (int column = 0; column < 80;) {
      state = state * 1103515245 + 12345;
      const int run = 1 + static_cast<int>((state >> 16) % 12);
      const std::string codes = "0;" + std::string((state >> 8) % 3 == 0 ? "1;" : "") + "3" +
                                std::to_string((state >> 4) % 8) + ";4" + std::to_string((state >> 12) % 8);
      text += Sgr(codes);
      for (int i = 0; i < run && column < 80; ++i, ++column) text += glyphs[(state >> 20) % glyphs.size()];
    }
  }
  return text + kReset;
}

// A tall design placed by absolute positions, far below a terminal's 25 rows.
std::string Tall() {
  std::string text;
  for (int row = 60; row >= 1; row -= 3)
    text += "\x1b[" + std::to_string(row) + ";" + std::to_string(1 + row % 50) + "H" + Sgr("0;3" + std::to_string(row % 8)) +
            "row " + std::to_string(row);
  return text + kReset + "\r\n";
}

}  // namespace

std::string SauceOf(const std::string& title, bool iceColours, int comments) {
  auto padded = [](const std::string& text, std::size_t size) { return text.substr(0, size) + std::string(size - std::min(size, text.size()), ' '); };
  std::string record = "SAUCE00" + padded(title, 35) + padded("Test Artist", 20) + padded("SKORVEL", 20) + "20270102";
  record += std::string(4, '\0');  // the size: readers take the text to the Ctrl-Z
  record += "\x01\x01";            // character data, ANSI
  record += std::string("\x50\x00\x00\x00\x00\x00\x00\x00", 8);
  record += static_cast<char>(comments);
  record += static_cast<char>(iceColours ? 1 : 0);
  record += std::string(22, '\0');
  std::string block;
  if (comments > 0) {
    block = "COMNT";
    for (int i = 0; i < comments; ++i) block += padded("made for the tests of skorvel-convert", 64);
  }
  return "\x1a" + block + record;
}

std::vector<CorpusDesign> AnsiCorpus() {
  std::vector<CorpusDesign> corpus = {
      {"CURSOR.ANS", Cursor()},
      {"WRAP.ANS", Wrap()},
      {"BLINK.ANS", Blink()},
      {"ICE.ANS", Blink() + SauceOf("iCE colours", true)},
      {"TABS.ANS", Tabs()},
      {"SAUCE.ANS", Cursor() + SauceOf("with two comment lines", false, 2)},
      {"CODES.ANS", ControlCodes()},
      {"ATTRS.ANS", Attributes()},
      {"ERASE.ANS", Erase()},
      {"BLOCKS.ANS", Blocks()},
      {"TALL.ANS", Tall()},
  };
  for (const auto& [name, bytes] : FilesBelow(SourceDir() + "/examples/site/RA/TXT"))
    if (name.size() > 4 && name.substr(name.size() - 4) == ".ans") corpus.push_back({name, bytes});
  return corpus;
}

}  // namespace skorvel::testing
