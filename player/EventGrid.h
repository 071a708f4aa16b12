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
  // 1-based; outside the table is a run-time error.
  SongEvent& Cell(int row, int voice);
  const SongEvent& Cell(int row, int voice) const;

 private:
  int rows_ = 0;
  int voices_ = 0;
  int used_ = 0;
  std::vector<SongEvent> cells_;
};

}  // namespace player
