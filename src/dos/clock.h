// The system clock: the local time of day with hundredths.
#pragma once

#include <chrono>

namespace dos {

struct ClockReading {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

ClockReading ReadClock();

/// Pauses the run, so that a wait on the clock does not spin.
void Pause(std::chrono::microseconds length);

}  // namespace dos
