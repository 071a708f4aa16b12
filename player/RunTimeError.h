#pragma once
// A run-time error of a playback: reported with its description and the user decides whether
// the playback goes on (the failing step is skipped) or ends.
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

namespace player {

struct RunTimeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Thrown after the user answered No to a report made deeper down: the playback ends at once,
// without a second report.
struct PlaybackAborted {};

inline constexpr const char* kSubscriptOutOfRange = "Subscript out of range";
inline constexpr const char* kDivisionByZero = "Division by zero";
inline constexpr const char* kInvalidCall = "Invalid procedure call or argument";
inline constexpr const char* kOverflow = "Overflow";

// Times are summed in 64 bits; one that does not fit the 32-bit ms of the tables is an Overflow
// run-time error.
[[noreturn]] void ThrowMsOverflow();
inline int32_t Ms32(int64_t ms) {
  if (ms < INT32_MIN || ms > INT32_MAX) ThrowMsOverflow();
  return static_cast<int32_t>(ms);
}

// The description shown for any error that reached the playback.
std::string ErrorDescription(const std::exception& e);

}  // namespace player
