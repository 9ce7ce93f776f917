// The state file: the last variant of each entry, carried from one run to the next.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "run/run_context.h"
#include "text/files.h"

namespace skorvel {

/// The run writes one short line per entry, thirty at most: a file of this size is not its own.
inline constexpr ReadLimit kStateFileLimit{1u << 20, false};

/// Puts ProgramDir in front of the state file name, then reads one number per
/// entry into its last variant; an empty or absent file is deleted.
void LoadStateFile(RunContext& context);

/// The reading half of LoadStateFile: one number per entry from the open file into the last
/// variants, in order; the numbers after the last entry are left in the file. Returns how many
/// were read.
std::size_t ReadStateNumbers(RunContext& context, TextFile& file);

/// Replaces the state file at once with one line per entry; a failure leaves the old file as it was.
void SaveStateFile(const RunContext& context);

/// The next number of a state file, with the blank, comma and line-end rules of
/// the file; nothing when only blanks are left before the end of the data.
std::optional<float> ReadStateNumber(TextFile& file);

/// The value of the longest leading decimal number of `text` (sign, digits with
/// at most one point, an E or D exponent), tabs and line feeds ignored; 0 without one.
float LeadingNumber(std::string_view text);

/// The bytes the save writes: per entry a blank unless negative, NumberText, a blank, CR LF.
std::string StateFileBytes(const RunContext& context);

}  // namespace skorvel
