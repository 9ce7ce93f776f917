// The site read with the run's own readers, every listing in memory: the control file, the
// CONFIG.RA fields and the census are a run's, so the files made are the ones a run copies.
#include "convert/node_designs.h"

#include <algorithm>
#include <optional>

#include "dos/command/interpreter.h"
#include "dos/dos_name.h"
#include "dos/failure.h"
#include "dos/host_file.h"
#include "rotation/variant_census.h"
#include "run/node_arguments.h"
#include "site/bbs_config_reader.h"
#include "site/control_file_reader.h"
#include "site/environment_capture.h"
#include "text/files.h"
#include "text/number_text.h"
#include "text/text.h"

namespace skorvel::convert {
namespace {

TextFile Listing(dos::RunDrives& drives, std::string_view command) {
  return TextFile::OverBytes(dos::command::ListInMemory(drives, command), command);
}

// RA and SKORVEL from the environment as a run lists them, the control file read and checked.
std::string ReadControl(RunContext& context) {
  // The environment comes first: InProgramDir needs SKORVEL's directory to build the control
  // file's name.
  TextFile environment = Listing(context.drives, "set");
  TakeEnvironmentListing(context, environment);
  const std::string name = InProgramDir(context, context.controlFileName);
  std::optional<TextFile> file = TextFile::OpenIfPresent(context.drives, name, kControlFileLimit);
  // A file at its end before anything is read is empty, and is refused like a missing one, with
  // its own words in the message.
  if (!file || file->AtEnd())
    return "no control file " + name + (file ? " (it is empty)" : "") +
           ": skorvel-convert reads it where a run looks first, in SKORVEL's directory (or the working directory "
           "when SKORVEL is unset); skorvel --check tells where a run finds it";
  // From here on the context holds the full name, which FindNodeDesigns shows in its note.
  context.controlFileName = name;
  ReadControlLines(context, *file);
  file->Close();
  if (context.nodeMode) GiveNodeCharacter(context);
  CheckNames(context);
  // An empty string means success; the caller goes on to the text directory only then.
  return {};
}

// Runs after ReadControl, which takes the BBS directory from the environment. Returns the reason
// it failed, or an empty string once the text path is read and checked.
std::string ReadTextDirectory(RunContext& context) {
  if (context.bbsDirectory.empty()) return "RA is not set: set it to the BBS directory, such as C:\\RA";
  const std::string configName = ConfigFileName(context);
  std::optional<dos::HostFile> file = dos::HostFile::OpenIfPresent(context.drives, configName);
  if (!file) return configName + " is not there: the text directory is named in it";
  ReadSiteDetails(context, *file);
  file->Close();
  CheckTextPath(context, configName);
  return {};
}

// Turns one entry into a job for each numbered variant. With the input name MENU and a count of 3
// it looks for MENU1.ANS, MENU2.ANS and MENU3.ANS, whatever other numbers there are on the disk.
void AddEntry(const RunContext& context, const ScreenEntry& entry, NodeDesigns& designs) {
  const std::string inputName = Trim(entry.inputName);
  TextFile listing = Listing(context.drives, CensusCommand(context, inputName));
  const int count = CountVariants(listing, inputName);
  for (int number = 1; number <= count; ++number) {
    // The parts are joined with nothing between them, so textPath has to end in its separator.
    const std::string variant = context.textPath + inputName + NumberText(static_cast<float>(number));
    // A format that is turned off gets an empty name, which MakeDesignFiles skips.
    DesignJob job{variant + ".ANS", context.asciiScreens ? variant + ".ASC" : "",
                  context.avatarScreens ? variant + ".AVT" : ""};
    // Two entries of one input name share their variants: each file once.
    const bool seen = std::any_of(designs.jobs.begin(), designs.jobs.end(), [&](const DesignJob& other) {
      // DOS names do not differ by case, so menu1.ans and MENU1.ANS are one file.
      return dos::EqualIgnoringCase(other.ansi, job.ansi);
    });
    if (seen) continue;
    // A gap in the numbers is a note, not an error: the other variants are still made.
    if (!dos::FileExists(context.drives, job.ansi)) {
      designs.notes.push_back(job.ansi + "  not there (the census counts " + NumberText(static_cast<float>(count)) +
                              "): nothing is made for " + inputName + NumberText(static_cast<float>(number)));
      continue;
    }
    designs.jobs.push_back(std::move(job));
  }
}

}  // namespace

// An error makes Convert refuse the whole run before any file is written, while notes are shown
// and the jobs go on.
NodeDesigns FindNodeDesigns(dos::RunDrives& drives, std::string_view commandTail) {
  NodeDesigns designs;
  RunContext context(drives);
  if (!SetNodeFiles(context, commandTail)) {
    designs.error = "the command line names no node: give '#1', '#2', ... (quoted), or nothing for the single node";
    return designs;
  }
  try {
    designs.error = ReadControl(context);
    if (designs.error.empty()) designs.error = ReadTextDirectory(context);
    if (!designs.error.empty()) return designs;
    // Read after the control file, which sets both switches. This is a note, so the program ends
    // with 0 made and exit code 0.
    if (!context.asciiScreens && !context.avatarScreens) {
      designs.notes.push_back(context.controlFileName + " turns neither ASC nor AVT on: a run installs the ANSI " +
                              "screens alone, and there is nothing to make");
      return designs;
    }
    for (const ScreenEntry& entry : context.entries) AddEntry(context, entry, designs);
  } catch (const dos::Failure& failure) {
    designs.error = std::string(dos::MessageOf(failure.code)) + " at " + failure.place;
    // A failure halfway through the entries drops the jobs found so far, so no caller gets part of
    // a node's designs beside an error.
    designs.jobs.clear();
  }
  return designs;
}

}  // namespace skorvel::convert
