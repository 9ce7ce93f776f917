// The real skorvel refusing an output name that the census would count as a variant: the
// copy would overwrite that design for good, so the run ends before it changes any file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/rotation_site.h"
#include "support/site_fixture.h"

namespace skorvel::testing {
namespace {

struct Case {
  const char* label;
  std::string node;                 // command line argument; empty for none
  std::vector<EntryNames> entries;  // as the control file holds them
  std::string refusal;              // the message's first line; empty when the run goes on
};

std::string Refusal(const std::string& output, int outputEntry, const std::string& input, int inputEntry) {
  return " Output name " + output + " (entry " + std::to_string(outputEntry) + ") is a variant of input name " +
         input + " (entry " + std::to_string(inputEntry) + ")";
}

TEST(OutputNameCheck, AnOutputNameThatIsAVariantEndsTheRunBeforeAnyChange) {
  const std::vector<Case> cases = {
      {"node 1 makes WELC into WELC1, variant 1 of WELC", "#1", {{"WELC", "WELC"}}, Refusal("WELC1", 1, "WELC", 1)},
      {"a variant with two digits", "", {{"LOGO", "WELCOME"}, {"BYE", "LOGO12"}}, Refusal("LOGO12", 2, "LOGO", 1)},
      {"another entry's variant", "", {{"LOGO", "BYE3"}, {"BYE", "GOODBYE"}}, Refusal("BYE3", 1, "BYE", 2)},
      {"variant 0", "", {{"LOGO", "LOGO0"}}, Refusal("LOGO0", 1, "LOGO", 1)},
      {"an empty input name: every name that begins with a digit", "#2", {{"", ""}}, Refusal("2", 1, "", 1)},
      {"letter case of the control file aside", "", {{"logo", "Logo7"}}, Refusal("LOGO7", 1, "LOGO", 1)},
      {"blanks around the names are trimmed first", "", {{"LOGO  ", "  LOGO4"}}, Refusal("LOGO4", 1, "LOGO", 1)},
      {"the node cut: BULLETIN1 is cut to BULLETI and gets 1", "#1", {{"BULLETI", "BULLETIN"}},
       Refusal("BULLETI1", 1, "BULLETI", 1)},
      {"the input name itself", "", {{"LOGO", "LOGO"}}, ""},
      {"a letter after the input name", "", {{"LOGO", "LOGOA"}}, ""},
      {"a shorter output name", "#1", {{"LOGO", "LOG"}}, ""},
  };
  for (const Case& c : cases) {
    SiteFixture site;
    site.Write(c.node.empty() ? "SKORVEL/skorvel.CTL" : "SKORVEL/skorvel" + c.node.substr(1) + ".CTL",
               ControlFile("Y", "Y", "Y", c.entries));
    for (const char* extension : {".ans", ".asc", ".avt"})
      for (const char* input : {"LOGO", "BYE", "WELC", "BULLETI", ""}) WriteVariants(site, input, {1, 2, 3}, extension);
    // An empty state file: the load would delete it, so it shows whether the run came that far.
    site.Write("SKORVEL/skorvel" + (c.node.empty() ? "" : c.node.substr(1)) + ".NUM", "");
    const auto before = site.Files();

    const ProgramResult result = site.Run(c.node.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.node});
    EXPECT_EQ(result.status, 0) << c.label;
    if (c.refusal.empty()) {
      EXPECT_NE(result.out.find(" Using file  : "), std::string::npos) << c.label << "\n" << result.out;
      continue;
    }
    EXPECT_EQ(result.out, std::string(kBannerOutput) + "\r\n" + c.refusal +
                              "\r\n and would overwrite it: choose another output name. Nothing was changed.\r\n\r\n")
        << c.label;
    EXPECT_EQ(ChangedFiles(before, site.Files()), std::vector<std::string>{}) << c.label;
  }
}

}  // namespace
}  // namespace skorvel::testing
