#pragma once
// One cell of EventGrid (a voice of a read line) and one entry of the Timeline. Kept small (32
// bytes): a long song has one per note in the grid, which the Timeline is then built in.
#include <cstdint>

#include "player/EventDetails.h"

namespace player {

// Note values of cells and entries.
inline constexpr int16_t kRest = -1;
inline constexpr int16_t kDirective = -2;  // a directive row's voice-1 cell, or a voice end
inline constexpr int16_t kNothing = -3;    // an "x" field, or voices 2 and up of a directive row

// The slur or legato mark written before a note ("Sb", "Se", "Lb", "Le" in any case).
enum class NoteMark : int8_t { None, SlurBegin, SlurEnd, LegatoBegin, LegatoEnd };

struct SongEvent {
  // A directive's values and ending marks: all zero for a plain note.
  const EventDetails& Details() const { return details_.get(); }
  EventDetails& EditDetails() { return details_.edit(); }
  bool HasDetails() const { return !details_.empty(); }

  DetailsSlot details_;  // first, so the 16-bit fields leave room at the end for TimelineEvent's
  int32_t Time = 0;      // ms from the start of the range, scaled by the speed
  int32_t Duration = 0;  // ms, scaled by the speed
  int32_t Line = 0;      // list index of the line
  int16_t Note = 0;
  int16_t Bridge = 0;
  int16_t Velocity = 0;
  NoteMark Mark = NoteMark::None;
};

struct TimelineEvent : SongEvent {
  // Time: the start while building, then the wait in ms until the next entry.
  int16_t Voice = 1;
  int16_t ForceOff = 0;  // -1 on voice-end entries
};

#if defined(__GNUC__)
// The base's tail padding holds Voice and ForceOff (the GCC/Clang layout of a non-POD base).
static_assert(sizeof(TimelineEvent) == 32, "a Timeline entry is 32 bytes");
#endif

}  // namespace player
