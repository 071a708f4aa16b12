#include "player/RunTimeError.h"

#include "common/Rounding.h"

namespace player {

int32_t Ms32(int64_t ms) {
  if (ms < INT32_MIN || ms > INT32_MAX) throw tz::OverflowError(kOverflow);
  return static_cast<int32_t>(ms);
}

std::string ErrorDescription(const std::exception& e) {
  if (dynamic_cast<const tz::OverflowError*>(&e)) return kOverflow;
  if (dynamic_cast<const std::out_of_range*>(&e)) return kSubscriptOutOfRange;
  return e.what();
}

}  // namespace player
