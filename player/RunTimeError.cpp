#include "player/RunTimeError.h"

#include "common/Rounding.h"

namespace player {

void ThrowMsOverflow() { throw tz::OverflowError(kOverflow); }

std::string ErrorDescription(const std::exception& e) {
  if (dynamic_cast<const tz::OverflowError*>(&e)) return kOverflow;
  if (dynamic_cast<const std::out_of_range*>(&e)) return kSubscriptOutOfRange;
  return e.what();
}

}  // namespace player
