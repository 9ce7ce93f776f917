// A real DOSBox that stays up for a test: headless, silent, its own configuration, bounded in time.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/program.h"
#include "support/temp_drive.h"

namespace skorvel::testing {

/// DOSBox with drive C on `drive` and its configuration, HOME and log in a directory of its own,
/// so that no ~/.dosbox of the user is read or written; after mounting it runs the DOS
/// `commands` (lines of its autoexec). Killed when this goes, and once `limit` has passed
/// whatever it is doing, so no test can hang on it.
class DosBoxSession {
 public:
  DosBoxSession(const std::string& program, const TempDrive& drive, const std::string& commands,
                std::chrono::seconds limit);

  /// Waits until the DOS side has made `mark` on `drive`; fails when DOSBox ends or time is up.
  ::testing::AssertionResult WaitFor(const TempDrive& drive, const std::string& mark);

 private:
  TempDrive own_;
  std::chrono::steady_clock::time_point deadline_;
  std::optional<BackgroundProgram> emulator_;
};

}  // namespace skorvel::testing
