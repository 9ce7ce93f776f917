// The choice of the variant to install: rotation or the clock digit.
#pragma once

#include <functional>
#include <string>

#include "dos/clock.h"
#include "run/run_context.h"

namespace skorvel {

/// Where the clock digit takes its time: a reading of the clock, and a short pause between readings.
struct ClockSource {
  std::function<dos::ClockReading()> read = dos::ReadClock;
  std::function<void(int milliseconds)> pause = dos::PauseMilliseconds;
};

/// Picks the variant (rotation with the cycle option "Y", else the clock
/// digit), stores it as the entry's last variant and returns it.
float ChooseVariant(const RunContext& context, ScreenEntry& entry, int count, const ClockSource& clock = {});

/// The next variant after `last`, back to 1 past `count`; works on the value as read, whole or not.
float Rotate(float last, int count);

/// The seconds since midnight with hundredths, as a single-precision value.
float TimeOfDay(const dos::ClockReading& reading);

/// The digit that ends the NumberText of a time of day.
int LastDigitOf(float timeOfDay);

/// Reads the clock until the last digit of the time of day is 1 to `count`,
/// pausing a few milliseconds between tries so that the wait does not spin.
int ClockDigit(int count, const ClockSource& clock);

}  // namespace skorvel
