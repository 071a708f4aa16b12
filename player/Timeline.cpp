#include "player/Timeline.h"

#include <algorithm>
#include <map>

#include "player/RunTimeError.h"
#include "player/TimelineSort.h"

namespace player {

void Timeline::OutOfRange() { throw RunTimeError(kSubscriptOutOfRange); }

int32_t Timeline::EndingStart(int32_t group, int32_t index) const {
  if (group < 1 || group > kEndingGroups || index < 1 || index > kEndingsPerGroup)
    throw RunTimeError(kSubscriptOutOfRange);
  return endingStart_[group][index];
}

bool Timeline::WaitsBetween(int from, int to) const {
  for (int i = std::max(from, 1); i < to && i <= Count(); ++i)
    if (entries_[static_cast<size_t>(i)].Time > 0) return true;
  return false;
}

TimelineEvent& Timeline::Append(TimelineEvent&& e) {
  if (entries_.size() - 1 >= capacity_) throw RunTimeError(kSubscriptOutOfRange);
  return entries_.emplace_back(std::move(e));
}

// The first entry of a line (in Timeline order) keeps its ending mark.
void Timeline::OneEndingMarkPerLine() {
  std::map<int32_t, int> keeper;
  for (int i = 1; i <= Count(); ++i) {
    if (!entries_[i].HasDetails() || entries_[i].Details().Ending == 0) continue;
    keeper.emplace(entries_[i].Line, i);
  }
  if (keeper.empty()) return;
  for (int i = 1; i <= Count(); ++i) {
    if (!entries_[i].HasDetails()) continue;  // no ending mark to clear
    auto it = keeper.find(entries_[i].Line);
    if (it != keeper.end() && it->second != i) entries_[i].EditDetails().Ending = 0;
  }
}

bool Timeline::Build(const EventGrid& grid, int itemCount, bool wholeSong, const PendingMarks& pending,
                     const ErrorHandler& onError) {
  return Build(EventGrid(grid), itemCount, wholeSong, pending, onError);
}

bool Timeline::Build(EventGrid&& grid, int itemCount, bool wholeSong, const PendingMarks& pending,
                     const ErrorHandler& onError) {
  const int voices = grid.Voices();
  endingStart_ = {};
  capacity_ = static_cast<size_t>(voices) * grid.RowCapacity() + voices + 1;
  std::vector<TimelineEvent> cells = std::move(grid).TakeCells();
  entries_.assign(1, TimelineEvent{});

  struct Last {
    int16_t Note = -3;
    int32_t Start = 0;
    int32_t Duration = 0;
  };
  std::vector<Last> last(static_cast<size_t>(voices) + 1);
  // The entries are gathered at the front of the grid's own storage, in grid order, and
  // sorted there.
  size_t kept = 1;
  for (size_t i = 1; i < cells.size(); ++i) {
    if (cells[i].Note < kDirective) continue;
    const auto v = static_cast<int16_t>((i - 1) % static_cast<size_t>(voices) + 1);
    if (kept != i) cells[kept] = std::move(cells[i]);
    TimelineEvent& e = cells[kept];
    e.Voice = v;
    e.ForceOff = 0;
    if (e.Note >= kRest) last[v] = {e.Note, e.Time, e.Duration};
    ++kept;
  }
  cells.resize(kept);
  for (int v = 1; v <= voices; ++v) {
    if (last[v].Note < 0) continue;
    TimelineEvent end;
    end.Note = kDirective;
    end.Voice = static_cast<int16_t>(v);
    end.Duration = last[v].Duration;
    end.Line = itemCount - 1;
    end.ForceOff = -1;
    try {
      end.Time = Ms32(int64_t{last[v].Start} + last[v].Duration);
    } catch (const std::exception& e) {
      if (!onError(e)) return false;
      continue;  // the voice's note then ends with the playback
    }
    cells.push_back(std::move(end));
  }
  if (cells.size() - 1 > capacity_) throw RunTimeError(kSubscriptOutOfRange);

  SortTimeline(cells);
  entries_ = std::move(cells);
  const int n = Count();
  for (int i = 1; i < n; ++i) {
    try {
      entries_[i].Time = Ms32(int64_t{entries_[i + 1].Time} - entries_[i].Time);
    } catch (const std::exception& e) {
      if (!onError(e)) return false;
      entries_[i].Time = 0;
    }
  }
  if (n >= 1) entries_[n].Time = 0;

  if (!wholeSong) return true;
  OneEndingMarkPerLine();
  if (pending.RepeatCount != 0 || pending.Ending != 0) {
    TimelineEvent mark;
    mark.Note = kDirective;
    mark.Voice = 1;
    mark.Line = itemCount - 1;
    EventDetails& d = mark.EditDetails();
    d.RepeatCount = pending.RepeatCount;
    d.Ending = pending.Ending;
    if (pending.Ending != 0) {
      d.EndingGroup = pending.EndingGroupCount;
      d.EndingIndex = pending.EndingIndex;
    }
    try {
      Append(std::move(mark));
    } catch (const std::exception& e) {
      if (!onError(e)) return false;
    }
  }
  for (int i = 1; i <= Count(); ++i) {
    if (!entries_[i].HasDetails()) continue;
    const EventDetails& e = entries_[i].Details();
    if (e.Ending == 0) continue;
    try {
      EndingStart(e.EndingGroup, e.EndingIndex);  // range check
      if (endingStart_[e.EndingGroup][e.EndingIndex] == 0) endingStart_[e.EndingGroup][e.EndingIndex] = i;
    } catch (const std::exception& ex) {
      if (!onError(ex)) return false;
    }
  }
  return true;
}

}  // namespace player
