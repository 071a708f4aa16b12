#include "common/Rounding.h"

#include <cmath>

namespace tz {

void ThrowOverflow() { throw OverflowError("Overflow"); }

}  // namespace tz
