#pragma once
// The reading pass's table: rows 1..RowCapacity, voices 1..Voices, one SongEvent per cell.
#include <vector>

#include "player/SongEvent.h"

namespace player {

class EventGrid {
 public:
  EventGrid() = default;
  EventGrid(int rows, int voices);

  int RowCapacity() const { return rows_; }
  int Voices() const { return voices_; }
  int RowsUsed() const { return used_; }
  // Counts one more row and returns its number; a full grid is a run-time error.
  int NewRow();
  // 1-based; outside the table is a run-time error. Inline: the reading pass asks for several
  // cells per note.
  SongEvent& Cell(int row, int voice) {
    const size_t index = IndexOf(row, voice);
    if (index >= cells_.size()) MakeRow(row);
    return cells_[index];
  }
  // The cells of a row, voice v at [v - 1], made when new. Valid until another row is made.
  SongEvent* Row(int row) {
    const size_t index = IndexOf(row, 1);
    if (index + static_cast<size_t>(voices_) > cells_.size()) MakeRow(row);
    return &cells_[index];
  }
  const SongEvent& Cell(int row, int voice) const {
    const size_t index = IndexOf(row, voice);
    return index < cells_.size() ? cells_[index] : UnusedCell();
  }

  // The cells of the rows used, row by row, after one unused cell (the Timeline's index 0); the
  // Timeline is built in this storage, so a long song's table is not copied. The grid is left empty.
  std::vector<TimelineEvent> TakeCells() &&;

 private:
  size_t IndexOf(int row, int voice) const {
    if (row < 1 || row > rows_ || voice < 1 || voice > voices_) OutOfRange();
    return 1 + static_cast<size_t>(row - 1) * voices_ + (voice - 1);
  }
  [[noreturn]] static void OutOfRange();
  void MakeRow(int row);
  static const SongEvent& UnusedCell();

  int rows_ = 0;
  int voices_ = 0;
  int used_ = 0;
  std::vector<TimelineEvent> cells_{1};  // index 0 unused
};

}  // namespace player
