#include "common/Rounding.h"

#include <cmath>

namespace tz {

double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double diff = value - floor;
  if (diff > 0.5) return floor + 1;
  if (diff < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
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
