#include "player/EventGrid.h"

#include "player/RunTimeError.h"

namespace player {

EventGrid::EventGrid(int rows, int voices)
    : rows_(rows), voices_(voices), cells_(static_cast<size_t>(std::max(rows, 0)) * std::max(voices, 0)) {}

int EventGrid::NewRow() {
  if (used_ >= rows_) throw RunTimeError(kSubscriptOutOfRange);
  return ++used_;
}

SongEvent& EventGrid::Cell(int row, int voice) {
  if (row < 1 || row > rows_ || voice < 1 || voice > voices_) throw RunTimeError(kSubscriptOutOfRange);
  return cells_[static_cast<size_t>(row - 1) * voices_ + (voice - 1)];
}

const SongEvent& EventGrid::Cell(int row, int voice) const { return const_cast<EventGrid*>(this)->Cell(row, voice); }

}  // namespace player
