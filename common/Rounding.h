#pragma once
// Fractional values become integers by rounding to nearest with halves to even (2.5 -> 2,
// 67.5 -> 68); a value that does not fit the target width is an error, never wrapped.
// Inline: a long song rounds several values per note.
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace tz {

struct OverflowError : std::range_error {
  using std::range_error::range_error;
};

inline double RoundHalfEven(double value) {
  // Adding and taking away 2^52 leaves no fraction bits, so the addition rounds the way the
  // floating-point unit does by default: to nearest, ties to even. Values from 2^52 up are whole
  // already (and NaN and infinity stay as they are). A zero result is +0 unless the value was -0.
  // The value as computed, in a register: inlined, a product passed in must not be fused with
  // the addition below into one multiply-add, which would round differently.
#if defined(__GNUC__) && defined(__x86_64__)
  asm("" : "+x"(value));
#elif defined(__GNUC__) && defined(__aarch64__)
  asm("" : "+w"(value));
#else
  volatile double computed = value;
  value = computed;
#endif
  if (!(std::fabs(value) < 0x1p52)) return value;
  const double shift = std::copysign(0x1p52, value);
  const double rounded = (value + shift) - shift;
  return rounded == 0 ? (value == 0 ? value : 0.0) : rounded;
}

[[noreturn]] void ThrowOverflow();

template <typename T, int64_t Lo, int64_t Hi>
inline T ToIntChecked(double value) {
  const double r = RoundHalfEven(value);
  if (!(r >= static_cast<double>(Lo) && r <= static_cast<double>(Hi))) ThrowOverflow();
  return static_cast<T>(r);
}

// Both throw OverflowError.
inline int16_t ToInt16(double value) { return ToIntChecked<int16_t, -32768, 32767>(value); }
inline int32_t ToInt32(double value) { return ToIntChecked<int32_t, INT32_MIN, INT32_MAX>(value); }

}  // namespace tz
