// The listing test of the census: which DIR lines name a variant.
#include "rotation/variant_census.h"

#include <gtest/gtest.h>

namespace skorvel {
namespace {

// The character right after the input name decides: a digit counts, a letter or blank does not, so
// LOGOTYPE and plain LOGO fall out. BANNERS1 fills all eight characters of the name column, so a
// blank follows it although the name itself ends in a digit. With an empty input name the line's
// first character is tested: 1ABC passes, the indented file(s) line fails.
TEST(VariantCensus, ListingLineNamesAVariant) {
  struct Case {
    const char* line;
    const char* inputName;
    bool variant;
  };
  const Case cases[] = {
      {"LOGO1    ANS         3,412 12-22-26  10:32a", "LOGO", true},
      {"LOGO12   ANS         3,412 12-22-26  10:32a", "LOGO", true},
      {"LOGO0    ANS         3,412 12-22-26  10:32a", "LOGO", true},
      {"logo3    ANS         3,412 12-22-26  10:32a", "LOGO", true},
      {"LOGOA    ANS         3,412 12-22-26  10:32a", "LOGO", false},
      {"LOGO     ANS         3,412 12-22-26  10:32a", "LOGO", false},
      {"LOGOTYPE ANS        11,402 11-02-26  12:00p", "LOGO", false},
      {"LOGO", "LOGO", false},
      {"BANNERS1 ANS           980 12-22-26   9:05p", "BANNERS1", false},
      {" Directory of C:\\RA\\TXT", "LOGO", false},
      {"        1 file(s)          3,412 bytes", "", false},
      {"1ABC     ANS            10 12-22-26   9:05p", "", true},
      {"", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsVariantName(c.line, c.inputName), c.variant) << c.line << " / " << c.inputName;
}

}  // namespace
}  // namespace skorvel
