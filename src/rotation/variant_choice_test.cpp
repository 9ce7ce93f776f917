// Rotation and the clock digit, with the clock replaced by a list of readings.
#include "rotation/variant_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace skorvel {
namespace {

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

// A clock that steps one hundredth per reading from a start, counting the pauses asked for.
struct SteppingClock {
  int ticks;
  int readings = 0;
  int pauses = 0;
  ClockSource Source() {
    return {[this] {
              ++readings;
              const int t = ticks++;
              return dos::ClockReading{t / 360000, t / 6000 % 60, t / 100 % 60, t % 100};
            },
            [this](int milliseconds) {
              EXPECT_GT(milliseconds, 0);
              ++pauses;
            }};
  }
};

TEST(VariantChoice, ClockDigitUsesTheSecondReadingAndPausesBetweenTries) {
  SteppingClock clock{12300};  // 123, 123.01, 123.02, ...
  EXPECT_EQ(ClockDigit(9, clock.Source()), 1);  // 123 is not used; 123.01 gives 1
  EXPECT_EQ(clock.readings, 2);
  EXPECT_EQ(clock.pauses, 0);

  SteppingClock waits{12300};
  EXPECT_EQ(ClockDigit(1, waits.Source()), 1);
  SteppingClock later{12302};  // 123.03 gives 3, 123.05 gives 5, ... 123.1 gives 1
  EXPECT_EQ(ClockDigit(1, later.Source()), 1);
  EXPECT_EQ(later.readings, 10);
  EXPECT_EQ(later.pauses, 4);
}

TEST(VariantChoice, ClockDigitStaysWithinOneToNineAndTheCount) {
  for (const int count : {1, 2, 3, 9, 12}) {
    SteppingClock clock{0};
    for (int run = 0; run < 300; ++run) {
      const int digit = ClockDigit(count, clock.Source());
      EXPECT_GE(digit, 1);
      EXPECT_LE(digit, count < 9 ? count : 9);
      if (count == 1) {
        EXPECT_EQ(digit, 1);
      }
    }
  }
}

TEST(VariantChoice, ChoiceIsStoredAsTheLastVariant) {
  RunContext context;
  ScreenEntry entry;
  entry.lastVariant = 2;
  context.cycleOption = "Y";
  EXPECT_EQ(ChooseVariant(context, entry, 3), 3);
  EXPECT_EQ(entry.lastVariant, 3);

  context.cycleOption = "N";
  SteppingClock clock{12300};
  EXPECT_EQ(ChooseVariant(context, entry, 3, clock.Source()), 1);
  EXPECT_EQ(entry.lastVariant, 1);
}

}  // namespace
}  // namespace skorvel
