#pragma once
// Flags are 16-bit values: 0 false, -1 true; in text "True" and "False".
#include <cstdint>
#include <string>

namespace tz {

constexpr int16_t kFlagTrue = -1;
constexpr int16_t kFlagFalse = 0;

inline int16_t ToFlag(bool b) { return b ? kFlagTrue : kFlagFalse; }
inline std::string FlagText(bool b) { return b ? "True" : "False"; }

}  // namespace tz
