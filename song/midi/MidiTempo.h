#pragma once
// Time in a MIDI file and in the song made from it: the file's tempo map turns ticks into
// milliseconds; the song's tempo lines ([Tempo=1/b=p], whole numbers) are chosen to match it,
// and the song's own map turns a moment (in whole notes) into the milliseconds it plays at.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "song/midi/NoteUnits.h"

namespace smf {

// The file's tempo map: changes at ticks, microseconds per quarter.
class FileClock {
 public:
  FileClock(std::vector<std::pair<uint64_t, uint32_t>> changes, int ticksPerQuarter);
  // The time in ms of a tick, which may lie between ticks (a moved note).
  double MsAt(double tick) const;

 private:
  struct Change {
    double tick;
    double usPerTick;
    double usBefore;  // at the change
  };
  std::vector<Change> changes_;
};

// A song tempo line: a whole note lasts 60 × beat / pace seconds.
struct SongTempo {
  int beat = 4;
  int pace = 120;
  std::string Text() const { return "1/" + std::to_string(beat) + "=" + std::to_string(pace); }
};

// The song tempo for `microsPerQuarter` that stays within a fraction of a millisecond of it over
// `lengthMs`: 1/4=p when p is a whole number or near enough, else another beat note.
SongTempo ChooseSongTempo(uint32_t microsPerQuarter, double lengthMs);

// The song's tempo lines at their moments, and the ms each moment plays at.
class SongClock {
 public:
  SongClock() = default;
  explicit SongClock(NoteUnits units) : units_(units) {}
  void Add(NoteTime at, SongTempo tempo);  // in order of moments, the first at 0
  double MsAt(NoteTime at) const {
    // Moments come nearly in order: first the segment of the moment asked last.
    if (last_ < segments_.size() && segments_[last_].at <= at &&
        (last_ + 1 == segments_.size() || at < segments_[last_ + 1].at))
      return MsIn(segments_[last_], at);
    return MsAtFound(at);
  }
  // A whole note's length in ms, as the player works it out from a tempo line.
  static double WholeMs(SongTempo tempo);

 private:
  struct Segment {
    NoteTime at;
    double wholeMs;
    double msBefore;
  };
  double MsIn(const Segment& s, NoteTime at) const { return s.msBefore + units_.Wholes(at - s.at) * s.wholeMs; }
  double MsAtFound(NoteTime at) const;

  NoteUnits units_;
  std::vector<Segment> segments_;
  mutable size_t last_ = 0;  // the segment of the moment asked last
};

}  // namespace smf
