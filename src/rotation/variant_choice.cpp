// Rotation across runs, or a digit of the time of day.
#include "rotation/variant_choice.h"

#include <random>

#include "text/number_text.h"

namespace skorvel {
namespace {

// The last digit of the time text is the hundredths digit nine times in ten, and it runs
// through all ten values in a tenth of a second: a pause of random length up to that lands
// on each as often as on another. Readings that follow each other closely walk the digits
// upward instead, so that 4 to 9 and 0 all end on 1.
constexpr std::chrono::microseconds kLongestPause{100'000};

}  // namespace

std::chrono::microseconds RandomPauseLength(std::chrono::microseconds longest) {
  static std::minstd_rand generator(std::random_device{}());
  std::uniform_int_distribution<std::chrono::microseconds::rep> length(0, longest.count());
  return std::chrono::microseconds(length(generator));
}

float Rotate(float last, int count) {
  const float next = last + 1;
  return next > static_cast<float>(count) ? 1.0f : next;
}

float TimeOfDay(const dos::ClockReading& reading) {
  const int ticks = ((reading.hour * 60 + reading.minute) * 60 + reading.second) * 100 + reading.hundredths;
  return static_cast<float>(ticks) / 100.0f;
}

int LastDigitOf(float timeOfDay) { return NumberText(timeOfDay).back() - '0'; }

int ClockDigit(int count, const ClockSource& clock) {
  for (;;) {
    clock.read();  // the first of two readings is not used
    clock.pause(clock.pauseLength(kLongestPause));
    const int candidate = LastDigitOf(TimeOfDay(clock.read()));
    if (candidate > 0 && candidate <= count) return candidate;
  }
}

float ChooseVariant(const RunContext& context, ScreenEntry& entry, int count, const ClockSource& clock) {
  const float chosen =
      context.cycle ? Rotate(entry.lastVariant, count) : static_cast<float>(ClockDigit(count, clock));
  entry.lastVariant = chosen;
  return chosen;
}

}  // namespace skorvel
