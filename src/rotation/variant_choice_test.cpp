// Rotation and the clock digit, with the clock replaced by a list of readings.
#include "rotation/variant_choice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <random>
#include <vector>

#include "dos/run_drives.h"

namespace skorvel {
namespace {

// The sum is compared with the count and not rounded or raised to 1: 4.5 of 5 becomes 5.5 and
// wraps to 1, while -5 becomes -4 and is returned as it is. A last variant beyond the count, such
// as 7 of 3, also starts again at 1.
TEST(VariantChoice, RotationWorksOnTheValueAsRead) {
  struct Case {
    float last;
    int count;
    float chosen;
  };
  const Case cases[] = {{0, 3, 1}, {1, 3, 2}, {3, 3, 1}, {7, 3, 1}, {0, 1, 1}, {1, 1, 1},
                        {2.5f, 5, 3.5f}, {4.5f, 5, 1}, {-5, 5, -4}, {9, 12, 10}};
  for (const Case& c : cases) EXPECT_EQ(Rotate(c.last, c.count), c.chosen) << c.last << " of " << c.count;
}

// The number text has no trailing zeros after the point, so the last digit is not always the
// hundredths: 50 hundredths end as .5 and give 5, and a whole second gives the last digit of the
// seconds count.
TEST(VariantChoice, LastDigitOfTheTimeText) {
  struct Case {
    dos::ClockReading reading;
    int digit;
  };
  const Case cases[] = {
      {{0, 2, 3, 45}, 5},    // 123.45
      {{0, 2, 3, 50}, 5},    // 123.5
      {{0, 2, 3, 0}, 3},     // 123
      {{0, 0, 0, 5}, 5},     // .05
      {{0, 0, 0, 0}, 0},     // 0
      {{23, 59, 59, 99}, 9}, // 86399.99
      {{13, 7, 41, 10}, 1},  // 47261.1
      {{10, 0, 0, 0}, 0},    // 36000
  };
  for (const Case& c : cases)
    EXPECT_EQ(LastDigitOf(TimeOfDay(c.reading)), c.digit)
        << c.reading.hour << ":" << c.reading.minute << ":" << c.reading.second << "." << c.reading.hundredths;
}

// Undoes the sum in TimeOfDay: 12345 hundredths are 2 minutes, 3 seconds and 45 hundredths. The
// ticks must not be negative.
dos::ClockReading ReadingAt(long long ticks) {
  // A clock started late in the day can run past midnight; the remainder keeps the hour at 23 or
  // below.
  ticks %= 8'640'000;  // hundredths in a day
  return dos::ClockReading{static_cast<int>(ticks / 360000), static_cast<int>(ticks / 6000 % 60),
                           static_cast<int>(ticks / 100 % 60), static_cast<int>(ticks % 100)};
}

// A clock that steps one hundredth per reading from a start, counting the pauses asked for.
struct SteppingClock {
  int ticks;
  int readings = 0;
  int pauses = 0;
  ClockSource Source() {
    // The functions hold a pointer to this clock, so it must outlive the source. Each further call
    // of Source goes on from the same ticks and counters.
    return {[this] {
              ++readings;
              return ReadingAt(ticks++);
            },
            [this](std::chrono::microseconds length) {
              // The source's pause length returns the longest pause it is offered, so this pins
              // the limit ClockDigit asks for. The pause leaves the ticks alone: readings alone
              // move this clock.
              EXPECT_EQ(length, std::chrono::microseconds(100'000));
              ++pauses;
            },
            [](std::chrono::microseconds longest) { return longest; }};
  }
};

TEST(VariantChoice, ClockDigitUsesTheSecondReadingAfterAPause) {
  SteppingClock clock{12300};  // 123, 123.01, 123.02, ...
  EXPECT_EQ(ClockDigit(9, clock.Source()), 1);  // 123 is not used; 123.01 gives 1
  EXPECT_EQ(clock.readings, 2);
  EXPECT_EQ(clock.pauses, 1);

  SteppingClock later{12302};  // 123.03 gives 3, 123.05 gives 5, ... 123.11 gives 1
  EXPECT_EQ(ClockDigit(1, later.Source()), 1);
  // Five rounds of two readings, ticks 12302 to 12311; the digits 3, 5, 7 and 9 are turned down
  // for a count of 1.
  EXPECT_EQ(later.readings, 10);
  EXPECT_EQ(later.pauses, 5);
}

TEST(VariantChoice, ClockDigitStaysWithinOneToNineAndTheCount) {
  for (const int count : {1, 2, 3, 9, 12}) {
    // One clock serves all 300 draws. It starts even and each round takes two readings, so the
    // reading that counts has an odd tick and a digit of 1, 3, 5, 7 or 9.
    SteppingClock clock{0};
    for (int run = 0; run < 300; ++run) {
      const int digit = ClockDigit(count, clock.Source());
      EXPECT_GE(digit, 1);
      // A single digit cannot name variant 10 or above, so with 12 variants the clock still stops
      // at 9.
      EXPECT_LE(digit, count < 9 ? count : 9);
      if (count == 1) {
        EXPECT_EQ(digit, 1);
      }
    }
  }
}

// A time whose text ends in 0 (a whole number of seconds ending in 0: about one reading in a
// thousand) gives digit 0, which no variant has: the draw reads on. A clock that steps from
// one reading to the next never lands there, so each time is read here at a draw's second reading.
TEST(VariantChoice, ClockDigitNeverTakesTheDigitZero) {
  const dos::ClockReading endsInZero[] = {
      {0, 0, 0, 0},     // 0
      {0, 0, 10, 0},    // 10
      {10, 0, 0, 0},    // 36000
      {23, 59, 50, 0},  // 86390
      {0, 2, 0, 0},     // 120
  };
  for (const int count : {1, 9, 12}) {
    for (const dos::ClockReading& zero : endsInZero) {
      // This reading ends in 7, which counts of 9 and 12 would accept, so using a round's first
      // reading by mistake would show in the result.
      const dos::ClockReading unused{0, 0, 0, 7};
      const dos::ClockReading digitOne{0, 2, 3, 1};  // 123.01
      std::vector<dos::ClockReading> readings = {unused, zero, unused, digitOne};
      std::size_t read = 0;
      // The at() throws once the four readings are used up, so a draw that wrongly reads on fails
      // instead of looping for ever.
      const ClockSource clock{[&] { return readings.at(read++); }, [](std::chrono::microseconds) {},
                              [](std::chrono::microseconds longest) { return longest; }};
      EXPECT_EQ(ClockDigit(count, clock), 1) << count << " variants, " << TimeOfDay(zero);
      // Two rounds of two readings: the zero was turned down, and the next round was accepted at
      // once.
      EXPECT_EQ(read, 4u) << count << " variants, " << TimeOfDay(zero);
    }
  }
}

// A clock of the test's own, in microseconds since midnight: a reading takes a few
// microseconds, a pause as long as it is asked to; nothing really waits.
struct InjectedClock {
  long long now;
  long long paused = 0;
  ClockSource Source() {
    return {[this] {
              const long long at = now;
              // Time moves a little with each reading, so that even a pause of length 0 does not
              // freeze the clock.
              now += 20;
              return ReadingAt(at / 10'000);
            },
            [this](std::chrono::microseconds length) {
              now += length.count();
              paused += length.count();
            },
            RandomPauseLength};
  }
};

constexpr int kDraws = 10'000;
// For a share of one half, 10,000 draws have a standard deviation of 0.005, so this allows about
// six of them; smaller shares spread less.
constexpr double kTolerance = 0.03;

TEST(VariantChoice, ClockDigitDrawsEveryVariantAsOftenWithinItsWait) {
  for (int count = 1; count <= 9; ++count) {
    InjectedClock clock{(13 * 3600 + 7 * 60 + 41) * 1'000'000LL + 123'456};
    // One slot more than the count, so that a variant is its own index; slot 0 stays unused.
    std::vector<int> drawn(static_cast<std::size_t>(count) + 1, 0);
    for (int draw = 0; draw < kDraws; ++draw) ++drawn[static_cast<std::size_t>(ClockDigit(count, clock.Source()))];
    for (int variant = 1; variant <= count; ++variant)
      EXPECT_NEAR(drawn[static_cast<std::size_t>(variant)] / double(kDraws), 1.0 / count, kTolerance)
          << "variant " << variant << " of " << count;
    const double meanWait = static_cast<double>(clock.paused) / 1e6 / kDraws;
    std::cout << count << " variants: mean wait " << meanWait << " s per draw\n";
    // A pause averages 0.05 s and a given digit comes up in about one round of nine. One variant
    // thus waits about 0.45 s, two about 0.23 s and three about 0.15 s, which is why the limit
    // drops at three.
    EXPECT_LE(meanWait, count < 3 ? 0.6 : 0.2) << count << " variants";
  }
}

TEST(VariantChoice, TwoEntriesOfARunAreDrawnIndependently) {
  // The fixed seed repeats the start times, but not the pauses, which come from the generator in
  // RandomPauseLength.
  std::mt19937 startOfRun(20261222);
  std::uniform_int_distribution<long long> timeOfDay(0, 86'400'000'000LL - 1);
  for (int count = 2; count <= 9; ++count) {
    std::vector<std::vector<int>> pairs(static_cast<std::size_t>(count) + 1, std::vector<int>(static_cast<std::size_t>(count) + 1, 0));
    int same = 0;
    for (int run = 0; run < kDraws; ++run) {
      // Both draws share one clock, so the second begins at the moment the first ended, as for two
      // entries of the same run.
      InjectedClock clock{timeOfDay(startOfRun)};
      const int first = ClockDigit(count, clock.Source());
      const int second = ClockDigit(count, clock.Source());
      ++pairs[static_cast<std::size_t>(first)][static_cast<std::size_t>(second)];
      if (first == second) ++same;
    }
    EXPECT_NEAR(same / double(kDraws), 1.0 / count, kTolerance) << count << " variants: the second draw repeats the first";
    // The share of repeats could be right while some pairs of different variants were favoured, so
    // each ordered pair is held to 1 / count² as well.
    for (int first = 1; first <= count; ++first)
      for (int second = 1; second <= count; ++second)
        EXPECT_NEAR(pairs[static_cast<std::size_t>(first)][static_cast<std::size_t>(second)] / double(kDraws),
                    1.0 / (count * count), kTolerance)
            << count << " variants: " << first << " then " << second;
  }
}

TEST(VariantChoice, ChoiceIsStoredAsTheLastVariant) {
  dos::RunDrives drives;
  RunContext context(drives);
  ScreenEntry entry;
  entry.lastVariant = 2;
  context.cycle = true;
  // With the cycle option on, the default clock source is never called. 2 + 1 is not above the
  // count of 3, so it stands.
  EXPECT_EQ(ChooseVariant(context, entry, 3), 3);
  EXPECT_EQ(entry.lastVariant, 3);

  context.cycle = false;
  SteppingClock clock{12300};
  // The clock gives 123, which is not used, then 123.01, whose digit 1 is within the count; the
  // stored 3 plays no part.
  EXPECT_EQ(ChooseVariant(context, entry, 3, clock.Source()), 1);
  EXPECT_EQ(entry.lastVariant, 1);
}

}  // namespace
}  // namespace skorvel
