#include "song/midi/MidiTempo.h"

#include <algorithm>
#include <cmath>

#include "song/Notation.h"

namespace smf {

FileClock::FileClock(std::vector<std::pair<uint64_t, uint32_t>> changes, int ticksPerQuarter) {
  std::stable_sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (changes.empty() || changes.front().first != 0) changes.insert(changes.begin(), {0, 500000});
  double us = 0;
  for (const auto& [tick, micros] : changes) {
    const double t = static_cast<double>(tick);
    if (!changes_.empty()) {
      us += (t - changes_.back().tick) * changes_.back().usPerTick;
      if (changes_.back().tick == t) changes_.pop_back();  // the last change at a tick holds
    }
    changes_.push_back({t, static_cast<double>(micros) / ticksPerQuarter, us});
  }
}

double FileClock::MsAt(double tick) const {
  auto it =
      std::upper_bound(changes_.begin(), changes_.end(), tick, [](double t, const Change& c) { return t < c.tick; });
  const Change& c = *(it == changes_.begin() ? it : it - 1);
  return (c.usBefore + (tick - c.tick) * c.usPerTick) / 1000.0;
}

namespace {

constexpr int64_t kMostTempoNumber = 32767;

// A whole note is 4 × microsPerQuarter µs; the song's is 60,000,000 × beat / pace µs.
double DriftMs(uint32_t microsPerQuarter, SongTempo t, double lengthMs) {
  const double songWholeUs = 60e6 * t.beat / t.pace;
  const double fileWholeUs = 4.0 * microsPerQuarter;
  return std::abs(songWholeUs - fileWholeUs) / fileWholeUs * lengthMs;
}

}  // namespace

SongTempo ChooseSongTempo(uint32_t microsPerQuarter, double lengthMs) {
  const int64_t us = std::max<uint32_t>(microsPerQuarter, 1);
  static constexpr int kBeats[] = {4, 8, 2, 16, 1, 32, 64};
  for (int beat : kBeats) {
    const int64_t n = 15000000LL * beat;
    if (n % us == 0 && n / us >= 1 && n / us <= kMostTempoNumber) return {beat, static_cast<int>(n / us)};
  }
  for (int beat : kBeats) {
    const double pace = std::round(15e6 * beat / static_cast<double>(us));
    if (pace < 1 || pace > kMostTempoNumber) continue;
    const SongTempo t{beat, static_cast<int>(pace)};
    if (DriftMs(microsPerQuarter, t, lengthMs) < 0.2) return t;
  }
  // The closest beat/pace pair: beat / pace = µs per quarter / 15,000,000.
  const double target = static_cast<double>(us) / 15e6;
  SongTempo best{4, static_cast<int>(std::clamp(std::round(4 / target), 1.0, 32767.0))};
  double bestError = std::abs(static_cast<double>(best.beat) / best.pace - target);
  for (int pace = 1; pace <= kMostTempoNumber; ++pace) {
    const double beat = std::round(target * pace);
    if (beat < 1 || beat > kMostTempoNumber) continue;
    const double error = std::abs(beat / pace - target);
    if (error < bestError) {
      bestError = error;
      best = {static_cast<int>(beat), pace};
    }
  }
  return best;
}

double SongClock::WholeMs(SongTempo tempo) {
  return song::Convert2SecsPerWholeNote(static_cast<int16_t>(tempo.pace), static_cast<int16_t>(tempo.beat)) * 1000.0;
}

void SongClock::Add(NoteTime at, SongTempo tempo) {
  double before = 0;
  if (!segments_.empty()) {
    const Segment& last = segments_.back();
    before = last.msBefore + units_.Wholes(at - last.at) * last.wholeMs;
    if (last.at == at) segments_.pop_back();
  }
  segments_.push_back({at, WholeMs(tempo), before});
}

double SongClock::MsAtFound(NoteTime at) const {
  if (segments_.empty()) return 0;
  // The last segment that begins at or before the moment (the first one for a moment before it).
  auto it =
      std::upper_bound(segments_.begin(), segments_.end(), at, [](NoteTime t, const Segment& s) { return t < s.at; });
  last_ = it == segments_.begin() ? 0 : static_cast<size_t>(it - segments_.begin()) - 1;
  return MsIn(segments_[last_], at);
}

}  // namespace smf
