// The decimal text of single-precision values: plain and exponent forms, rounding, the extremes.
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace skorvel {
namespace {

// Compares whole strings from the float overload, so the sign, the missing 0 before the point and
// the two-digit exponent count as much as the digits. Several rows sit on either side of a border:
// 1e-7 has its last digit at place 7 and stays plain, while 1.2e-7 has one at place 8 and takes
// the exponent form.
TEST(NumberText, Forms) {
  struct Case {
    const char* label;
    float value;
    const char* text;
  };
  // The row 999999.96875 drops a 6 after seven nines, so the carry leaves the digit 1 and raises
  // the exponent from 5 to 6, still below the 7 where the exponent form starts.
  const Case cases[] = {
      {"zero", 0.0f, "0"},
      {"negative zero", -0.0f, "0"},
      {"whole", 3.0f, "3"},
      {"whole with a zero", 30.0f, "30"},
      {"negative whole", -4.0f, "-4"},
      {"one fraction digit", 2.5f, "2.5"},
      {"another", 3.5f, "3.5"},
      {"below 1: no 0 before the point", 0.05f, ".05"},
      {"negative below 1", -0.5f, "-.5"},
      {"float 123.45 is 123.4499969...", 123.45f, "123.45"},
      {"seven digits", 9999999.0f, "9999999"},
      {"ten million", 1e7f, "1E+07"},
      {"an 8th digit of 8 rounds up", 12345678.0f, "1.234568E+07"},
      {"2^24", 16777216.0f, "1.677722E+07"},
            {"seven places after the point", 1e-7f, ".0000001"},
      {"eight places after the point", 1.2e-7f, "1.2E-07"},
      {"tie on the first dropped digit rounds up: 2^-11 = .00048828125", 0.00048828125f, "4.882813E-04"},
      {"a dropped 4 rounds down: 2^-10 = .0009765625", 0.0009765625f, "9.765625E-04"},
      {"2^-20, exponent form", 9.5367431640625e-07f, "9.536743E-07"},
      {"the largest float", FLT_MAX, "3.402823E+38"},
      {"the negative largest", -FLT_MAX, "-3.402823E+38"},
      {"the smallest normal", FLT_MIN, "1.175494E-38"},
      {"the smallest denormal", std::nextafter(0.0f, 1.0f), "1.401298E-45"},
      {"a negative denormal", -std::nextafter(0.0f, 1.0f), "-1.401298E-45"},
      {"hundredths of a clock reading", 12.34f, "12.34"},
      {"the float below 1 keeps seven nines", 0.99999994f, ".9999999"},
      {"a carry through seven nines: 999999.96875", 999999.97f, "1000000"},
      {"a hundred million", 1e8f, "1E+08"},
      {"a negative exponent form", -1.5e-9f, "-1.5E-09"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the label tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.label;
}

}  // namespace
}  // namespace skorvel
