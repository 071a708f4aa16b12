#pragma once
// The loaded song as the rest of the program sees it: header values and the lines of lineList.
#include <cstdint>
#include <string>
#include <vector>

namespace song {

struct SongHeader {
  std::string SongPath;  // "" until a song is loaded
  std::string SongName;
  int16_t BeatsPerMeasure = 4;
  int16_t SingleBeatNote = 4;
  int16_t Pace = 100;
  bool PolyDur = false;
  double SecsPerWholeNote = 0;
};

// One item of lineList: its text and its 32-bit item number (a MonoDur chord's length in ms).
struct SongLine {
  std::string text;
  int32_t number = 0;
};

using SongLines = std::vector<SongLine>;

// Whether a voice plays on the percussion channel (MIDI channel 10): voice 10 always, and the
// voices a song's "PERCUSSION VOICES=" line names (bit v - 1 for voice v).
constexpr bool IsPercussionVoice(uint16_t percussionVoices, int voice) {
  return voice == 10 || (voice >= 1 && voice <= 16 && (percussionVoices >> (voice - 1) & 1u));
}

}  // namespace song
