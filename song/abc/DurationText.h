#pragma once
// Writes an exact note length as the duration texts of song tokens: one text when a plain,
// dotted, double-dotted or triplet value fits it ("8", "4.", "T8", or "20" for 1/20), otherwise
// the fewest such pieces, which the caller ties together.
#include <string>
#include <vector>

#include "song/abc/Fraction.h"

namespace abc {

struct DurationPieces {
  std::vector<std::string> texts;  // in playing order; their lengths add up to the length asked for
  bool exact = true;               // false when a remainder too small to write was left out
};

DurationPieces DurationTexts(Fraction length);

}  // namespace abc
