#pragma once
// What the importer takes from a MIDI file's events: the notes of each track's channels with
// their instruments, the tempo map, and the time signatures, keys and markers at their ticks.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "song/midi/NoteUnits.h"
#include "song/midi/SmfReader.h"

namespace smf {

inline constexpr int kPercussionChannel = 9;  // MIDI channel 10

struct ScoreNote {
  uint64_t on = 0, off = 0;  // ticks
  int pitch = 0;
  int velocity = 0;
  size_t group = 0;             // index into Score::groups
  NoteTime start = 0, end = 0;  // set by the conversion
};

// A program change or controller of a group, sent to each of the group's voices.
struct GroupSetting {
  uint64_t tick = 0;
  int status = 0xC0;  // 0xC0 program change, 0xB0 controller: without the channel
  int data1 = 0, data2 = 0;
  bool beforeNotes = false;  // comes before the group's first note: set up at the start
};

// The notes one track plays on one channel.
struct NoteGroup {
  size_t track = 0;
  int channel = 0;
  std::vector<GroupSetting> settings;
};

struct TimeSignatureAt {
  uint64_t tick = 0;
  int numerator = 4, denominator = 4;
};
struct KeyAt {
  uint64_t tick = 0;
  int sharps = 0;  // -7 (seven flats) to 7
  bool minor = false;
};
struct MarkerAt {
  uint64_t tick = 0;
  std::string text;  // UTF-8, one line
};

struct Score {
  std::string title;  // "" when the file names none
  std::vector<ScoreNote> notes;
  std::vector<NoteGroup> groups;
  std::vector<std::pair<uint64_t, uint32_t>> tempos;  // tick, µs per quarter
  std::vector<TimeSignatureAt> times;
  std::vector<KeyAt> keys;
  std::vector<MarkerAt> markers;
  std::vector<MarkerAt> keyTexts;     // key signatures written as markers: "G", "Em" ...
  std::vector<std::string> messages;  // what is left out
};

// The score of song `song` (a track of a format 2 file; format 0 and 1 hold one song).
Score CollectScore(const SmfFile& file, size_t song, const Division& division);

// A track's name (meta event 3) as one line of UTF-8, or "".
std::string TrackName(const SmfTrack& track);
// The name of a format 0 or 1 file's song: the first track's name, else the first named track's.
std::string SongName(const SmfFile& file, const std::string& fallback);

}  // namespace smf
