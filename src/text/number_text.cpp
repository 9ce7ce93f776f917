// Single-precision values written the way the runtime's PRINT and STR$ write them.
#include "text/number_text.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace skorvel {
namespace {

// The exact decimal digits of a float, most significant first, and the power of ten of the first.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// A whole number in limbs of nine decimal digits, least significant first: room for the largest
// exact expansion a float has (a 24-bit mantissa times 5 to the 149th, 112 digits).
class Limbs {
 public:
  explicit Limbs(std::uint64_t value) {
    while (value > 0) {
      limbs_[count_++] = static_cast<std::uint32_t>(value % kBase);
      value /= kBase;
    }
  }
  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < count_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    while (carry > 0) {
      limbs_[count_++] = static_cast<std::uint32_t>(carry % kBase);
      carry /= kBase;
    }
  }
  std::string Digits() const {
    std::string text = std::to_string(limbs_[count_ - 1]);
    for (int i = count_ - 2; i >= 0; --i) {
      const std::string limb = std::to_string(limbs_[i]);
      text.append(9 - limb.size(), '0');
      text += limb;
    }
    return text;
  }

 private:
  static constexpr std::uint64_t kBase = 1000000000;
  std::array<std::uint32_t, 16> limbs_{};
  int count_ = 0;
};

// A finite float above zero is mantissa x 2^power exactly; below 1 that is mantissa x 5^-power
// divided by 10^-power, so its decimal digits are those of a whole number either way.
Decimal ExactDecimal(float magnitude) {
  std::uint32_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int field = static_cast<int>((bits >> 23) & 0xFF);
  std::uint64_t mantissa = bits & 0x7FFFFF;
  int power = -149;  // a denormal
  if (field != 0) {
    mantissa |= 1u << 23;
    power = field - 150;
  }
  Decimal decimal;
  if (power >= 0 && power <= 39) {
    decimal.digits = std::to_string(mantissa << power);
  } else if (power < 0 && power > -24 && (mantissa & ((std::uint64_t{1} << -power) - 1)) == 0) {
    decimal.digits = std::to_string(mantissa >> -power);  // a whole number below 2^24
  } else {
    Limbs number(mantissa);
    for (int left = power; left > 0; left -= 29) number.Multiply(std::uint32_t{1} << (left < 29 ? left : 29));
    for (int left = -power; left > 0; left -= 12) {
      std::uint32_t factor = 1;
      for (int i = 0; i < (left < 12 ? left : 12); ++i) factor *= 5;
      number.Multiply(factor);
    }
    decimal.digits = number.Digits();
    decimal.exponent = power < 0 ? power : 0;
  }
  decimal.exponent += static_cast<int>(decimal.digits.size()) - 1;
  return decimal;
}

}  // namespace

std::string NumberText(float value) {
  if (std::isnan(value)) return "0";
  if (value == 0) return "0";
  // Beyond the single-precision range the runtime shows the largest value it has.
  const float magnitude = std::isinf(value) ? FLT_MAX : std::fabs(value);

  // Seven significant digits of the exact expansion, rounded on the first dropped digit alone.
  const Decimal exact = ExactDecimal(magnitude);
  std::string digits = exact.digits.substr(0, 7);
  int exponent = exact.exponent;
  if (exact.digits.size() > 7 && exact.digits[7] >= '5') {
    int i = static_cast<int>(digits.size()) - 1;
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
    const int shown = exponent < 0 ? -exponent : exponent;
    text += exponent < 0 ? "E-" : "E+";
    if (shown < 10) text += '0';
    return text + std::to_string(shown);
  }
  if (exponent < 0) return text + "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  if (count <= exponent + 1) return text + digits + std::string(static_cast<std::size_t>(exponent + 1 - count), '0');
  return text + digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
         digits.substr(static_cast<std::size_t>(exponent + 1));
}

std::string NumberText(int value) { return NumberText(static_cast<float>(value)); }

}  // namespace skorvel
