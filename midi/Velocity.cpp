#include "midi/Velocity.h"

#include <algorithm>

#include "common/Rounding.h"

namespace midi {

int16_t VelocityProduct(int16_t velocity, float factor) {
  const float product = static_cast<float>(velocity) * factor;
  return tz::ToInt16(product);
}

int16_t LimitToDataByte(int16_t velocity) { return std::clamp<int16_t>(velocity, 0, 127); }

}  // namespace midi
