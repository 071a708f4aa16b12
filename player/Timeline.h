#pragma once
// The Timeline: every note, rest, directive and voice end of EventGrid in one list sorted by
// time and voice, each entry carrying its wait until the next one; plus the table of where each
// alternate ending starts.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "player/EventGrid.h"
#include "player/SongEvent.h"

namespace player {

// What the reading pass left pending at its end (a repeat or ending line with no note after it).
struct PendingMarks {
  int16_t RepeatCount = 0;
  int16_t Ending = 0;
  int32_t EndingGroupCount = 0;
  int32_t EndingIndex = 0;
};

inline constexpr int kEndingGroups = 50;
inline constexpr int kEndingsPerGroup = 10;

class Timeline {
 public:
  // Called with each run-time error of the build; true skips the failing step and goes on,
  // false abandons the build (Build then returns false).
  using ErrorHandler = std::function<bool(const std::exception&)>;

  // Flattens, sorts, turns times into waits and, when `wholeSong`, prepares repeats and endings.
  bool Build(const EventGrid& grid, int itemCount, bool wholeSong, const PendingMarks& pending,
             const ErrorHandler& onError);
  // The same, built in the grid's own storage (the grid is left empty).
  bool Build(EventGrid&& grid, int itemCount, bool wholeSong, const PendingMarks& pending, const ErrorHandler& onError);

  int Count() const { return static_cast<int>(entries_.size()) - 1; }
  // 1-based; outside the list is a run-time error.
  TimelineEvent& at(int index) {
    if (index < 1 || index > Count()) OutOfRange();
    return entries_[static_cast<size_t>(index)];
  }
  const TimelineEvent& at(int index) const { return const_cast<Timeline*>(this)->at(index); }
  // The Timeline index where ending `index` of `group` starts, 0 when none; a group of 0 or above
  // 50 or an ending above 10 is a run-time error.
  int32_t EndingStart(int32_t group, int32_t index) const;

  // True when an entry from `from` up to (not including) `to` waits before the next one.
  bool WaitsBetween(int from, int to) const;

 private:
  [[noreturn]] static void OutOfRange();
  TimelineEvent& Append(TimelineEvent&& e);
  void OneEndingMarkPerLine();
  std::vector<TimelineEvent> entries_{1};  // index 0 unused
  size_t capacity_ = 0;
  std::array<std::array<int32_t, kEndingsPerGroup + 1>, kEndingGroups + 1> endingStart_{};
};

// One open repeat section while playing.
struct RepeatFrame {
  int32_t StartIndex = 0;
  int32_t RepeatCount = 0;
  int32_t Pass = 0;
  int32_t EndingGroup = 0;
  int32_t RepeatEndIndex = 0;
  int32_t NextEnding = 1;
};

inline constexpr int kMaxRepeatDepth = 10;

}  // namespace player
