// The Timeline's sort order and the waits it derives.
#include <gtest/gtest.h>

#include "player/Timeline.h"
#include "player/TimelineSort.h"

namespace player {
namespace {

TEST(TimelineTest, ShellSortOrdersByTimeThenVoice) {
  std::vector<TimelineEvent> a(1);
  const int times[] = {600, 0, 600, 0, 1500, 1200, 0};
  const int16_t voices[] = {2, 2, 1, 1, 1, 2, 3};
  for (int i = 0; i < 7; ++i) {
    TimelineEvent e;
    e.Time = times[i];
    e.Voice = voices[i];
    e.Line = i;
    a.push_back(e);
  }
  SortTimeline(a);
  std::vector<std::pair<int, int>> got;
  for (size_t i = 1; i < a.size(); ++i) got.emplace_back(a[i].Time, a[i].Voice);
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}, {600, 1}, {600, 2}, {1200, 2}, {1500, 1}}));
}

TEST(TimelineTest, EqualEntriesKeepTheOrderOfThisSort) {
  // Three directives of one moment and voice, then a note of that moment: the pass order stays.
  std::vector<TimelineEvent> a(1);
  for (int i = 0; i < 4; ++i) {
    TimelineEvent e;
    e.Line = i;
    a.push_back(e);
  }
  SortTimeline(a);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(a[i].Line, i - 1);
}

TEST(TimelineTest, BuildTurnsTimesIntoWaitsAndAddsVoiceEnds) {
  EventGrid grid(5, 2);
  auto put = [&](int row, int voice, int time, int dur, int note) {
    SongEvent& c = grid.Cell(row, voice);
    c.Time = time;
    c.Duration = dur;
    c.Note = static_cast<int16_t>(note);
    c.Line = row - 1;
  };
  grid.NewRow();
  put(1, 1, 0, 1200, 60);
  put(1, 2, 0, 600, 64);
  grid.NewRow();
  put(2, 1, 600, 0, kNothing);
  put(2, 2, 600, 600, 65);
  Timeline t;
  ASSERT_TRUE(t.Build(grid, 2, true, {}, [](const std::exception&) { return false; }));
  ASSERT_EQ(t.Count(), 5);
  const int waits[] = {0, 600, 600, 0, 0};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(t.at(i).Time, waits[i - 1]) << i;
  EXPECT_EQ(t.at(4).ForceOff, -1);
  EXPECT_EQ(t.at(4).Line, 1);  // the list's last index
}

}  // namespace
}  // namespace player
