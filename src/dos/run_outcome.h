// What a run did, as a record for the program that started it: skorvel-serve learns a run's
// outcome from it, never from the console text the run shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

/// The variable that names the descriptor a run writes its record to; set only by the program
/// that started the run and reads the record back.
inline constexpr std::string_view kRunOutcomeVariable = "SKORVEL_OUTCOME_FD";

struct RunOutcome {
  struct Entry {
    std::string variant;                      // the variant's ANSI file, "LOGO3.ANS"
    bool installed = false;                   // false: that file was missing, the screens were left
    std::vector<std::string> missingSources;  // the ASCII and Avatar files it lacked, "LOGO3.AVT"
  };
  // How the run ended; a run's own RunEnd::Kind is this one, so the record needs no mapping.
  enum class End {
    kDone,      // every entry walked, the state saved
    kFailure,   // a failure report
    kEarlyEnd,  // an anticipated end: usage, control file, RA, CONFIG.RA, no variants, SKORVEL_DRIVES
    kAnswered,  // no run: the help text, the version line or the version screen
  };
  std::vector<Entry> entries;  // each entry walked, in order
  std::string site;            // the BBS's name from its configuration; empty before it was read
  End end = End::kDone;
  std::string endText;  // the failure's line or the early end's message; empty otherwise
};

/// The record's bytes: one field a line, "TAG LENGTH:BYTES", so that any byte a name or a
/// message holds (a line end among them) stays inside its field.
std::string RunOutcomeRecord(const RunOutcome& outcome);

/// The record read back; nothing for bytes that are no whole record (a run that died first).
std::optional<RunOutcome> ReadRunOutcome(std::string_view record);

/// Marks the descriptor kRunOutcomeVariable names close-on-exec, so that no program the run
/// starts (a command interpreter) inherits it and writes into the record. Called at the start.
void KeepRunOutcomeFromChildren();

/// The descriptor kRunOutcomeVariable names, when it names one beyond the console's (0 to 2);
/// -1 otherwise: a run started by hand has none, and neither builds nor writes a record.
int RunOutcomeDescriptor();

/// Writes the record to `fd` (RunOutcomeDescriptor) in one write.
void WriteRunOutcome(int fd, const RunOutcome& outcome);

}  // namespace dos
