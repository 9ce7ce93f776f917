// Rotation across runs, or a digit of the time of day.
#include "rotation/variant_choice.h"

#include "run/number_text.h"

namespace skorvel {
namespace {

// The hundredths change every 10 ms: a few readings per change find each digit in turn.
constexpr int kClockPauseMilliseconds = 3;

}  // namespace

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
    const int candidate = LastDigitOf(TimeOfDay(clock.read()));
    if (candidate > 0 && candidate <= count) return candidate;
    clock.pause(kClockPauseMilliseconds);
  }
}

float ChooseVariant(const RunContext& context, ScreenEntry& entry, int count, const ClockSource& clock) {
  const float chosen =
      context.cycleOption == "Y" ? Rotate(entry.lastVariant, count) : static_cast<float>(ClockDigit(count, clock));
  entry.lastVariant = chosen;
  return chosen;
}

}  // namespace skorvel
