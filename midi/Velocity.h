#pragma once
// Velocities the program works out from a stored velocity and a factor (a dynamic, the slur
// factor). The factors are single precision, and every such product is taken in single precision
// too, so the same velocity and factor give the same result in the slurred columns, the player
// and the on-screen keyboard (90 x 0.85 is 76.5 in single precision and gives 76 everywhere).
#include <cstdint>

namespace midi {

// velocity x factor in single precision, rounded half to even to 16 bits. Throws
// tz::OverflowError when the product does not fit 16 bits.
int16_t VelocityProduct(int16_t velocity, float factor);

// A velocity limited to what one MIDI data byte holds, 0..127.
int16_t LimitToDataByte(int16_t velocity);

}  // namespace midi
