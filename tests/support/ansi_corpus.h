// ANSI art made for the conversion's tests: each sequence and edge that BBS art uses, one
// design each, with the example site's designs beside them.
#pragma once

#include <string>
#include <vector>

namespace skorvel::testing {

struct CorpusDesign {
  std::string name;   // what it shows, as a file name: CURSOR.ANS
  std::string bytes;  // the whole file, its SAUCE record included where it has one
};

/// The designs made for the purpose, then the example site's ANSI variants.
std::vector<CorpusDesign> AnsiCorpus();

/// A SAUCE record for a character file: title, author, group, the iCE flag, comment lines.
std::string SauceOf(const std::string& title, bool iceColours, int comments = 0);

}  // namespace skorvel::testing
