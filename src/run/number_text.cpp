// Single-precision values written the way the runtime's PRINT and STR$ write them.
#include "run/number_text.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace skorvel {

std::string NumberText(float value) {
  if (std::isnan(value)) return "0";
  if (value == 0) return "0";
  // Beyond the single-precision range the runtime shows the largest value it has.
  const double magnitude = std::isinf(value) ? FLT_MAX : std::fabs(static_cast<double>(value));

  // The exact decimal expansion of the value (no float has more than 112 significant
  // digits), then rounding on the first dropped digit alone.
  char exact[160];
  std::snprintf(exact, sizeof exact, "%.120e", magnitude);
  std::string digits;
  digits += exact[0];
  for (int i = 2; i <= 7; ++i) digits += exact[i];
  const char* e = std::strchr(exact, 'e');
  int exponent = std::atoi(e + 1);
  if (exact[8] >= '5') {
    int i = 6;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      digits = "1000000";
      ++exponent;
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const int count = static_cast<int>(digits.size());
  const int lastPlace = exponent - count + 1;  // power of ten of the last significant digit
  std::string text = value < 0 ? "-" : "";
  if (exponent >= 7 || lastPlace < -7) {
    text += digits[0];
    if (count > 1) text += "." + digits.substr(1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + tail;
  }
  if (exponent < 0) return text + "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  if (count <= exponent + 1) return text + digits + std::string(static_cast<std::size_t>(exponent + 1 - count), '0');
  return text + digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
         digits.substr(static_cast<std::size_t>(exponent + 1));
}

}  // namespace skorvel
