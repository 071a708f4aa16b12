#pragma once
// Moments and lengths of the MIDI import as whole numbers: units of a whole note, as many to
// the whole note as make both a tick of the file and every note value the notation writes (down
// to 64th triplets and double-dotted 64ths, 1/768 of a whole note) whole numbers. Sums and
// comparisons of moments are then exact integer arithmetic.
#include <cstdint>
#include <numeric>

namespace smf {

using NoteTime = int64_t;  // a moment or a length, in NoteUnits

// num / den as a double, rounded as the double of the reduced fraction is, even when num is too
// large for a double to hold exactly.
inline double Quotient(int64_t num, int64_t den) {
  constexpr int64_t kExact = int64_t{1} << 53;
  if (num < kExact && num > -kExact) return static_cast<double>(num) / static_cast<double>(den);
  const int64_t g = std::gcd(num, den);
  return static_cast<double>(num / g) / static_cast<double>(den / g);
}

struct NoteUnits {
  // The finest note value of the notation: a 64th triplet is 2/192, a double-dotted 64th 7/256.
  static constexpr int64_t kValueGrid = 768;

  NoteUnits() = default;
  // A file's tick: 1 / ticksPerWhole of a whole note (at most 4 × 32767 ticks, so perWhole stays
  // below 2^25, and a tick of a 64 MB file times perTick below 2^60).
  explicit NoteUnits(uint64_t ticksPerWhole) {
    if (ticksPerWhole == 0) {
      perTick = 0;  // a division of no ticks puts every tick at the start
      return;
    }
    const auto ticks = static_cast<int64_t>(ticksPerWhole);
    perWhole = std::lcm(kValueGrid, ticks);
    perTick = perWhole / ticks;
  }

  int64_t perWhole = kValueGrid;
  int64_t perTick = 2;

  // num / den whole notes; den divides kValueGrid or is the file's ticks per whole note.
  NoteTime Of(int64_t num, int64_t den) const { return num * (perWhole / den); }
  NoteTime AtTick(uint64_t tick) const { return static_cast<NoteTime>(tick) * perTick; }
  // In whole notes.
  double Wholes(NoteTime t) const { return Quotient(t, perWhole); }
};

}  // namespace smf
