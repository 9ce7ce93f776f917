// What the fuzz targets share: a temporary drive C of their own, and the ends a reader may come to.
#pragma once

#include <string>
#include <string_view>

#include "dos/failure.h"
#include "run/run_context.h"
#include "support/mapped_drive.h"

namespace skorvel::fuzz {

/// The process's drive C: a temporary directory, the current drive and directory of the
/// drives the targets run on (MappedDrive::Drives), made on first use and removed at exit.
/// COMSPEC is dropped from the environment so that every command runs in the built-in
/// interpreter.
const testing::MappedDrive& Drive();

/// Runs one reader. A failure of the failure table or an anticipated early end
/// is an ordinary outcome for hostile input; anything else escapes to libFuzzer.
/// Returns true when the reader came to its normal end.
template <typename Reader>
bool Outcome(Reader&& reader) {
  try {
    reader();
    return true;
  } catch (const dos::Failure&) {
  } catch (const EarlyEnd&) {
  }
  return false;
}

/// Stops the fuzzer with a message when a property of a reader does not hold.
void Require(bool holds, std::string_view what);

/// Stops the fuzzer when anything stands beside the drive's directory in its parent:
/// the drive is a temporary directory of its own, so a run wrote outside it.
void RequireNothingBesideTheDrive();

}  // namespace skorvel::fuzz
