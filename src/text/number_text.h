// The decimal text of a single-precision number, as it goes into names, messages and the state file.
#pragma once

#include <string>

namespace skorvel {

/// At most 7 significant digits; the exponent form (1E+07, 1.2E-07) from ten
/// million up and for a last digit more than seven places after the point;
/// no 0 before the point (.05), no trailing zeros, "-" for negatives, no leading blank.
std::string NumberText(float value);

/// A count or position written as its number is: NumberText of the same value.
std::string NumberText(int value);

}  // namespace skorvel
