#include "player/LagStats.h"

#include <cstdio>

namespace player {

void LagStats::AddWait(int32_t lagMs, int32_t lastNoteLine, int32_t waitMs) {
  if (lagMs > LagMax) {
    LagMax = lagMs;
    LagMaxLine = lastNoteLine;
  }
  LagTotal += lagMs;
  PredictedMs += waitMs;
}

std::string MinutesSeconds(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>((seconds / 60) % 60),
                static_cast<long long>(seconds % 60));
  return text;
}

std::string LagStats::BoxText(int64_t actualSeconds) const {
  char avg[64];
  // No counted cycle leaves nothing to average.
  std::snprintf(avg, sizeof avg, "%.15g", LagCount ? static_cast<double>(LagTotal) / LagCount : 0.0);
  return "Actual song time: " + MinutesSeconds(actualSeconds) + "\r\n" +
         "Predicted: " + MinutesSeconds(PredictedMs / 1000) + "\r\n" + "mS of lag:\r\n" +
         "Longest lag: " + std::to_string(LagMax) + "\r\n" + "Longest lag line: " + std::to_string(LagMaxLine) +
         "\r\n" + "Avg: " + avg;
}

}  // namespace player
