#include "common/Rounding.h"

#include <cmath>

namespace tz {

double RoundHalfEven(double value) {
  // Adding and taking away 2^52 leaves no fraction bits, so the addition rounds the way the
  // floating-point unit does by default: to nearest, ties to even. Values from 2^52 up are whole
  // already (and NaN and infinity stay as they are). A zero result is +0 unless the value was -0.
  if (!(std::fabs(value) < 0x1p52)) return value;
  const double shift = std::copysign(0x1p52, value);
  const double rounded = (value + shift) - shift;
  return rounded == 0 ? (value == 0 ? value : 0.0) : rounded;
}

namespace {
template <typename T, int64_t Lo, int64_t Hi>
T ToIntChecked(double value) {
  const double r = RoundHalfEven(value);
  if (!(r >= static_cast<double>(Lo) && r <= static_cast<double>(Hi))) throw OverflowError("Overflow");
  return static_cast<T>(r);
}
}  // namespace

int16_t ToInt16(double value) { return ToIntChecked<int16_t, -32768, 32767>(value); }
int32_t ToInt32(double value) { return ToIntChecked<int32_t, INT32_MIN, INT32_MAX>(value); }

}  // namespace tz
