// The reading pass's table: rows are made in steps as they are used, so every row reads the
// same whether it was written, made in a step ahead of use, or never made.
#include <gtest/gtest.h>

#include "player/EventGrid.h"
#include "player/RunTimeError.h"

namespace player {
namespace {

TEST(EventGridTest, RowsReadTheSameHoweverTheyWereMade) {
  for (const int capacity : {1, 3, 63, 64, 65, 300}) {
    EventGrid grid(capacity, 3);
    std::vector<int> written;
    for (int r = 1; r <= capacity; ++r) {
      ASSERT_EQ(grid.NewRow(), r);
      if (r % 7 != 1) continue;  // rows 1, 8, 15 ... are written, the others only counted
      SongEvent* row = grid.Row(r);
      for (int v = 1; v <= 3; ++v) {
        row[v - 1].Note = static_cast<int16_t>(10 * r + v);
        EXPECT_EQ(&grid.Cell(r, v), &row[v - 1]) << capacity << " " << r;
      }
      written.push_back(r);
    }
    EXPECT_THROW(grid.NewRow(), RunTimeError);
    EXPECT_THROW(grid.Row(capacity + 1), RunTimeError);
    const EventGrid& view = grid;
    for (int r = 1; r <= capacity; ++r)
      for (int v = 1; v <= 3; ++v)
        EXPECT_EQ(view.Cell(r, v).Note, r % 7 == 1 ? 10 * r + v : 0) << capacity << " " << r << " " << v;
    const std::vector<TimelineEvent> cells = std::move(grid).TakeCells();
    ASSERT_EQ(cells.size(), 1 + static_cast<size_t>(capacity) * 3);
    for (int r : written) EXPECT_EQ(cells[1 + (r - 1) * 3 + 2].Note, 10 * r + 3);
  }
}

TEST(EventGridTest, TakeCellsLeavesOutRowsMadeAheadButNeverCounted) {
  EventGrid grid(500, 2);
  grid.NewRow();
  grid.Row(1)[1].Note = 7;  // makes a step of rows beyond the one counted
  const std::vector<TimelineEvent> cells = std::move(grid).TakeCells();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[2].Note, 7);
  EXPECT_EQ(grid.RowsUsed(), 0);
}

}  // namespace
}  // namespace player
