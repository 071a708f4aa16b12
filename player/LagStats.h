#pragma once
// The lag statistics of a PolyDur playback and the text of their box.
#include <cstdint>
#include <string>

namespace player {

struct LagStats {
  int32_t LagCount = 0;
  int32_t LagMax = 0;
  int32_t LagMaxLine = 0;
  // Sums over every pass of every repeat: they can outgrow 32 bits.
  int64_t LagTotal = 0;
  int64_t PredictedMs = 0;
  int64_t StartUs = 0;  // the start of playing, on the playback's clock

  // Accounts one entry's wait: `lagMs` spent in its cycle, `lastNoteLine` the line last handled.
  void AddWait(int32_t lagMs, int32_t lastNoteLine, int32_t waitMs);
  // The box text for a playback that has run `actualSeconds` whole seconds.
  std::string BoxText(int64_t actualSeconds) const;
};

// "N:Ss": minutes of the hour without a leading zero, seconds with two digits.
std::string MinutesSeconds(int64_t seconds);

}  // namespace player
