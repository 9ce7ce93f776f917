// The system clock: the local time of day with hundredths.
#pragma once

namespace dos {

struct ClockReading {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

ClockReading ReadClock();

/// Pauses the run for a few milliseconds, so that a wait on the clock does not spin.
void PauseMilliseconds(int milliseconds);

}  // namespace dos
