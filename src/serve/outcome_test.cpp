// The outcome in the log line, from the reports a run shows.
#include "serve/outcome.h"

#include <gtest/gtest.h>

namespace skorvel::serve {
namespace {

// Feeds OutcomeOf whole reports and compares the single line it returns. The reports are put
// together from a site heading and the opening lines of two entries, so that each case adds only
// the lines that decide its outcome.
TEST(Outcome, NamesTheScreensInstalledOrTheLastLine) {
  const std::string site = "\r\n SKORVEL - screen rotation\r\n\r\n Running on  : Test\r\n\r\n";
  // The leading blank and the CR LF are part of the test: the prefixes match only after trimming.
  const std::string entry1 = " Input file  : LOGO*.ANS\r\n Output file : WELCOME2.ANS\r\n\r\n";
  const std::string entry2 = " Input file  : BYE*.ANS\r\n Output file : GOODBYE2.ANS\r\n\r\n";
  struct Case {
    const char* label;
    std::string report;
    std::string outcome;
  };
  // The cases cover a list alone, a list followed by a message, a message alone and an empty
  // report. In the failure case the second entry's opening lines also follow the first screen, yet
  // only the very last line is quoted.
  const Case cases[] = {
      {"two screens", site + entry1 + " Using file  : LOGO2.ANS\r\n\r\n" + entry2 + " Using file  : BYE2.ANS\r\n\r\n",
       "installed LOGO2.ANS BYE2.ANS"},
      {"a variant without its file",
       site + entry1 + " Missing file: LOGO3.ANS - screens left as they were\r\n" + entry2 +
           " Using file  : BYE3.ANS\r\n",
       "installed LOGO3.ANS missing BYE3.ANS"},
      {"a failure after the first screen",
       site + entry1 + " Using file  : LOGO2.ANS\r\n" + entry2 +
           "\r\nDisk full in module SKORVEL at COPY C:\\RA\\TXT\\BYE2.ans C:\\RA\\TXT\\GOODBYE2.ans\r\n",
       "installed LOGO2.ANS, then: Disk full in module SKORVEL at COPY C:\\RA\\TXT\\BYE2.ans "
       "C:\\RA\\TXT\\GOODBYE2.ans"},
      {"an early end", "\r\n SKORVEL\r\n\r\nSKORVEL.CTL FILE MISSING\a\r\n", "SKORVEL.CTL FILE MISSING"},
      {"a failure report", "\r\n\r\nPath not found in module SKORVEL at OPEN FOR APPEND C:\\X\\skorvel2.CTL\r\n",
       "Path not found in module SKORVEL at OPEN FOR APPEND C:\\X\\skorvel2.CTL"},
      {"nothing", "", "no report"},
  };
  for (const Case& c : cases) EXPECT_EQ(OutcomeOf(c.report), c.outcome) << c.label;
}

}  // namespace
}  // namespace skorvel::serve
