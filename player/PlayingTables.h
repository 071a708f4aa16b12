#pragma once
// The per-voice state of the playing pass.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "player/RunTimeError.h"

namespace player {

struct PlayingTables {
  explicit PlayingTables(int voices)
      : SoundingNote(static_cast<size_t>(std::max(voices, 0)) + 1, -2),
        SlurDepth(SoundingNote.size()),
        LegatoDepth(SoundingNote.size()),
        VelocityColumn(SoundingNote.size()) {}

  // 1-based by voice; outside is a run-time error.
  static int16_t& At(std::vector<int16_t>& table, int voice) {
    if (voice < 1 || static_cast<size_t>(voice) >= table.size()) throw RunTimeError(kSubscriptOutOfRange);
    return table[static_cast<size_t>(voice)];
  }

  std::vector<int16_t> SoundingNote;  // -2 nothing sounded yet, -1 after a rest
  std::vector<int16_t> SlurDepth;
  std::vector<int16_t> LegatoDepth;
  std::vector<int16_t> VelocityColumn;  // 0 or 2
};

}  // namespace player
