#pragma once
// Fractional values become integers by rounding to nearest with halves to even (2.5 -> 2,
// 67.5 -> 68); a value that does not fit the target width is an error, never wrapped.
#include <cstdint>
#include <stdexcept>

namespace tz {

struct OverflowError : std::range_error {
  using std::range_error::range_error;
};

double RoundHalfEven(double value);
int16_t ToInt16(double value);  // throws OverflowError
int32_t ToInt32(double value);  // throws OverflowError

}  // namespace tz
