#pragma once
// One cell of EventGrid (a voice of a read line) and one entry of the Timeline.
#include <cstdint>
#include <string>

namespace player {

// Note values of cells and entries.
inline constexpr int16_t kRest = -1;
inline constexpr int16_t kDirective = -2;  // a directive row's voice-1 cell, or a voice end
inline constexpr int16_t kNothing = -3;    // an "x" field, or voices 2 and up of a directive row

struct SongEvent {
  int32_t Time = 0;      // ms from the start of the range, scaled by the speed
  int32_t Duration = 0;  // ms, scaled by the speed
  int16_t Note = 0;
  std::string Mark;  // "Sb", "Se", "Lb", "Le" as written, or ""
  int32_t Line = 0;  // list index of the line
  int16_t Bridge = 0;
  int16_t RepeatCount = 0;
  int16_t RepeatEnd = 0;
  int16_t Ending = 0;
  int32_t EndingGroup = 0;
  int32_t EndingIndex = 0;
  int16_t Velocity = 0;
  int32_t MidiStatus = 0;
  int32_t MidiData1 = 0;
  int32_t MidiData2 = 0;
  int32_t Value = 0;         // tempo: us per quarter; time signature: upper number
  int16_t TimeSigPower = 0;  // time signature: lower number as a power of two
  std::string Text;
};

struct TimelineEvent : SongEvent {
  // Time: the start while building, then the wait in ms until the next entry.
  int16_t Voice = 1;
  int16_t ForceOff = 0;  // -1 on voice-end entries
};

}  // namespace player
