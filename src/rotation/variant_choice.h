// The choice of the variant to install: rotation or the clock digit.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "dos/clock.h"
#include "run/run_context.h"

namespace skorvel {

/// A pause of 0 up to `longest`, every length as likely as another, from a generator seeded once per run.
std::chrono::microseconds RandomPauseLength(std::chrono::microseconds longest);

/// Where the clock digit takes its time: a reading of the clock, a pause, and the length of each pause.
struct ClockSource {
  std::function<dos::ClockReading()> read = dos::ReadClock;
  std::function<void(std::chrono::microseconds)> pause = dos::Pause;
  std::function<std::chrono::microseconds(std::chrono::microseconds longest)> pauseLength = RandomPauseLength;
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

/// Reads the clock until the last digit of the time of day is 1 to `count`. Each reading
/// that counts comes after a random pause of up to a tenth of a second, so that every
/// digit is as likely as another whatever was read before: no draw follows the last one.
int ClockDigit(int count, const ClockSource& clock);

}  // namespace skorvel
