// The system clock: the local time of day with hundredths, and the date and time for a log.
#pragma once

#include <chrono>
#include <string>

namespace dos {

struct ClockReading {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

ClockReading ReadClock();

/// The local date and time to the second with the offset from UTC, in ISO 8601:
/// "2026-05-03T14:22:07+02:00".
std::string LocalTimestamp();

/// Pauses the run, so that a wait on the clock does not spin.
void Pause(std::chrono::microseconds length);

}  // namespace dos
