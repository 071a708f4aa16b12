#include "player/EventGrid.h"

#include <algorithm>

#include "player/RunTimeError.h"

namespace player {

namespace {
const SongEvent kUnusedCell{};
}  // namespace

// The whole table is reserved at once but its rows are made as they are used: a long song's
// table is mostly written by the reading pass, and never filled past its last row. The voice
// ends and a pending mark fit after it.
EventGrid::EventGrid(int rows, int voices) : rows_(std::max(rows, 0)), voices_(std::max(voices, 0)) {
  cells_.reserve(1 + static_cast<size_t>(rows_) * voices_ + voices_ + 1);
}

int EventGrid::NewRow() {
  if (used_ >= rows_) OutOfRange();
  return ++used_;
}

void EventGrid::OutOfRange() { throw RunTimeError(kSubscriptOutOfRange); }

// Rows are made whole, all voices at once, up to the one asked for and then as many again as are
// made already (within the table): a long song's rows are made in a few steps, not one by one. A
// row made but never used reads as an unused cell.
void EventGrid::MakeRow(int row) {
  const size_t made = (cells_.size() - 1) / static_cast<size_t>(voices_);
  const size_t rows = std::min<size_t>(rows_, std::max<size_t>({static_cast<size_t>(row), 2 * made, 64}));
  const size_t size = 1 + rows * voices_;
  if (cells_.size() < size) cells_.resize(size);
}

const SongEvent& EventGrid::UnusedCell() { return kUnusedCell; }

std::vector<TimelineEvent> EventGrid::TakeCells() && {
  std::vector<TimelineEvent> cells = std::move(cells_);
  // Rows counted but never written read as unused cells; cells past the rows used are left out.
  cells.resize(1 + static_cast<size_t>(used_) * voices_);
  *this = EventGrid{};
  return cells;
}

}  // namespace player
