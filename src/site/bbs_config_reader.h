// CONFIG.RA: the site details and the text-file directory.
#pragma once

#include <string>
#include <string_view>

#include "dos/host_file.h"
#include "run/run_context.h"

namespace skorvel {

/// The run's end where RA is not set.
/// The message that ends a run whose CONFIG.RA is missing or empty; the run shows it one column in.
inline constexpr std::string_view kConfigMissing = "CONFIG.RA file missing!!!";
inline constexpr std::string_view kRaUnset = "RA enviroment not set in AUTOEXEC.BAT file";

/// Ends the run as it ends where RA is not set: the screen cleared, the message on row 5.
[[noreturn]] void EndRaUnset();

/// Ends the run without RA or CONFIG.RA; else reads SiteInfo and TextPath and shows the site details.
void ReadBbsConfiguration(RunContext& context);

/// The BBS directory followed directly by "\CONFIG.RA".
std::string ConfigFileName(const RunContext& context);

/// The reading half: SiteInfo and TextPath (with its drive completed) from CONFIG.RA open for reading.
void ReadSiteDetails(RunContext& context, dos::HostFile& file);

/// TextPath goes into every command line of the entries: one with a character DOS forbids
/// fails with "Bad file name", naming `configName`.
void CheckTextPath(const RunContext& context, const std::string& configName);

}  // namespace skorvel
