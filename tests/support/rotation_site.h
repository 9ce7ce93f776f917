// Screens to rotate on a SiteFixture: control files, numbered variants, and the output of whole runs.
#pragma once

#include <string>
#include <vector>

#include "support/site_fixture.h"

namespace skorvel::testing {

struct EntryNames {
  std::string inputName;
  std::string outputName;
};

/// A control file's bytes: the three option lines (left out when empty), then one
/// INPUT NAME / OUTPUT NAME pair per entry, every line ending in CR LF.
std::string ControlFile(const std::string& cycle, const std::string& ascii, const std::string& avatar,
                        const std::vector<EntryNames>& entries);

/// The content a test gives variant `name` (such as LOGO3.ans), so that a copy shows which one it was.
std::string VariantBytes(const std::string& name);

/// Writes <text directory><input name><v><extension> with VariantBytes for each listed v.
void WriteVariants(const TempDrive& site, const std::string& inputName, const std::vector<int>& numbers,
                   const std::string& extension = ".ans", const std::string& textDirectory = "RA/TXT/");

/// The console output of a run up to the first entry: banner and site details of a SiteFixture.
std::string RunHeader(const ConfigRaFields& fields = {});

/// A screen that an entry left as it was for want of its source: the file missing (DEF2.ASC,
/// LOGO3.AVT) and the screen (WELCOME.ASC).
struct KeptScreen {
  std::string missingFile;
  std::string screen;
};

/// The console output of one entry that installs `usedFile` (such as LOGO3), with a line for
/// each ASCII or Avatar screen kept.
std::string EntryReport(const std::string& inputName, const std::string& outputName, const std::string& usedFile,
                        const std::vector<KeptScreen>& kept = {});

/// The console output of one entry whose chosen variant `missingFile` (such as LOGO3) has no ANSI file.
std::string GapReport(const std::string& inputName, const std::string& outputName, const std::string& missingFile);

}  // namespace skorvel::testing
