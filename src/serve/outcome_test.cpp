// The outcome in the log line, from the record a run writes for the service.
#include "serve/outcome.h"

#include <gtest/gtest.h>

#include "dos/run_outcome.h"

namespace skorvel::serve {
namespace {

using End = dos::RunOutcome::End;

TEST(Outcome, NamesTheScreensInstalledOrHowTheRunEnded) {
  const dos::RunOutcome::Entry logo2{"LOGO2.ANS", true, {}};
  // Installed, yet one of its sources is missing: the two are told apart, so the line names
  // BYE2.ANS first and then "BYE2.AVT missing".
  const dos::RunOutcome::Entry bye2{"BYE2.ANS", true, {"BYE2.AVT"}};
  struct Case {
    const char* label;
    dos::RunOutcome outcome;
    std::string said;
  };
  // Spaces, colons and backslashes in the message have to come through the record unchanged.
  const std::string disk = "Disk full in module SKORVEL at COPY C:\\RA\\TXT\\BYE2.ans C:\\RA\\TXT\\GOODBYE2.ans";
  const Case cases[] = {
      {"two screens", {{logo2, {"BYE2.ANS", true, {}}}, "BBS", End::kDone, ""}, "installed LOGO2.ANS BYE2.ANS"},
      {"a variant without its file and a screen left",
       {{{"LOGO3.ANS", false, {}}, bye2}, "BBS", End::kDone, ""},
       "installed LOGO3.ANS missing BYE2.ANS BYE2.AVT missing"},
      {"a failure after the first screen", {{logo2}, "BBS", End::kFailure, disk}, "installed LOGO2.ANS, then: " + disk},
      {"an early end", {{}, "", End::kEarlyEnd, "SKORVEL.CTL FILE MISSING"}, "SKORVEL.CTL FILE MISSING"},
      {"a failure report", {{}, "", End::kFailure, "Path not found in module SKORVEL"}, "Path not found in module SKORVEL"},
      {"no entries", {{}, "Harbour Light", End::kDone, ""}, "installed nothing: no screen entries for Harbour Light"},
      {"the version screen", {{}, "", End::kAnswered, ""}, "answered, nothing run"},
  };
  // Each outcome is written by RunOutcomeRecord and read back through OutcomeOf, so a change to
  // one side of the format alone shows up here.
  for (const Case& c : cases) EXPECT_EQ(OutcomeOf(dos::RunOutcomeRecord(c.outcome)), c.said) << c.label;
}

// A record is read whole or not at all: any byte in a field stays in it, a cut one says nothing.
TEST(Outcome, ReadsTheRecordWholeOrNotAtAll) {
  // The fields hold line ends, and "A 1:B\n" looks like a field itself. A reader that split at
  // newlines or colons instead of going by the stated lengths would break here.
  const dos::RunOutcome outcome{{{"LO\nGO1.ANS", true, {"A 1:B\n"}}}, "X\r\x1b[2J", End::kEarlyEnd, "end\nthere"};
  const std::string record = dos::RunOutcomeRecord(outcome);
  const std::optional<dos::RunOutcome> read = dos::ReadRunOutcome(record);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->entries.size(), 1u);
  EXPECT_EQ(read->entries[0].variant, "LO\nGO1.ANS");
  EXPECT_EQ(read->entries[0].missingSources, std::vector<std::string>{"A 1:B\n"});
  EXPECT_EQ(read->site, outcome.site);
  EXPECT_EQ(read->endText, "end\nthere");
  // Runs from the empty record up to one that lacks just its last byte; none of them may pass for
  // a shorter but whole outcome.
  for (std::size_t cut = 0; cut < record.size(); ++cut)
    EXPECT_EQ(OutcomeOf(record.substr(0, cut)), "no report") << "cut at " << cut;
  EXPECT_EQ(OutcomeOf(record + "done 0:\n"), "no report") << "a field after the end";
  EXPECT_EQ(OutcomeOf("source-missing 1:A\ndone 0:\n"), "no report") << "a source before any entry";
  // The field claims 99 bytes, but a single newline follows the colon.
  EXPECT_EQ(OutcomeOf("done 99:\n"), "no report") << "a length past the end";
  // A negative length must be refused, not turned into a huge unsigned one.
  EXPECT_EQ(OutcomeOf("done -1:\n"), "no report");
}

}  // namespace
}  // namespace skorvel::serve
