#include "player/EventGrid.h"

#include <algorithm>

#include "player/RunTimeError.h"

namespace player {

namespace {
const SongEvent kUnusedCell{};
}  // namespace

// The whole table is reserved at once but its rows are made as they are used: a long song's
// table is mostly written by the reading pass, and never filled past its last row.
EventGrid::EventGrid(int rows, int voices) : rows_(std::max(rows, 0)), voices_(std::max(voices, 0)) {
  cells_.reserve(static_cast<size_t>(rows_) * voices_);
}

int EventGrid::NewRow() {
  if (used_ >= rows_) throw RunTimeError(kSubscriptOutOfRange);
  return ++used_;
}

SongEvent& EventGrid::Cell(int row, int voice) {
  if (row < 1 || row > rows_ || voice < 1 || voice > voices_) throw RunTimeError(kSubscriptOutOfRange);
  const size_t index = static_cast<size_t>(row - 1) * voices_ + (voice - 1);
  if (index >= cells_.size()) cells_.resize(static_cast<size_t>(row) * voices_);
  return cells_[index];
}

const SongEvent& EventGrid::Cell(int row, int voice) const {
  if (row < 1 || row > rows_ || voice < 1 || voice > voices_) throw RunTimeError(kSubscriptOutOfRange);
  const size_t index = static_cast<size_t>(row - 1) * voices_ + (voice - 1);
  return index < cells_.size() ? cells_[index] : kUnusedCell;
}

}  // namespace player
