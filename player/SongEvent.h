#pragma once
// One cell of EventGrid (a voice of a read line) and one entry of the Timeline. Kept small: a
// long song has one per note in the grid and again in the Timeline.
#include <cstdint>

#include "player/EventText.h"

namespace player {

// Note values of cells and entries.
inline constexpr int16_t kRest = -1;
inline constexpr int16_t kDirective = -2;  // a directive row's voice-1 cell, or a voice end
inline constexpr int16_t kNothing = -3;    // an "x" field, or voices 2 and up of a directive row

// The slur or legato mark written before a note ("Sb", "Se", "Lb", "Le" in any case).
enum class NoteMark : int8_t { None, SlurBegin, SlurEnd, LegatoBegin, LegatoEnd };

struct SongEvent {
  EventText Text;        // first, so the 16-bit fields leave room at the end for TimelineEvent's
  int32_t Time = 0;      // ms from the start of the range, scaled by the speed
  int32_t Duration = 0;  // ms, scaled by the speed
  int32_t Line = 0;      // list index of the line
  int32_t EndingGroup = 0;
  int32_t EndingIndex = 0;
  int32_t MidiStatus = 0;
  int32_t MidiData1 = 0;
  int32_t MidiData2 = 0;
  int32_t Value = 0;  // tempo: us per quarter; time signature: upper number
  int16_t Note = 0;
  int16_t Bridge = 0;
  int16_t RepeatCount = 0;
  int16_t RepeatEnd = 0;
  int16_t Ending = 0;
  int16_t Velocity = 0;
  int16_t TimeSigPower = 0;  // time signature: lower number as a power of two
  NoteMark Mark = NoteMark::None;
};

struct TimelineEvent : SongEvent {
  // Time: the start while building, then the wait in ms until the next entry.
  int16_t Voice = 1;
  int16_t ForceOff = 0;  // -1 on voice-end entries
};

}  // namespace player
