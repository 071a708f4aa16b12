// The Timeline's sort order and the waits it derives.
#include <gtest/gtest.h>

#include <random>
#include <tuple>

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

// The player's shell sort as written, on whole entries: the order the Timeline must have.
void WholeEntryShellSort(std::vector<TimelineEvent>& a) {
  auto less = [](const TimelineEvent& x, const TimelineEvent& y) {
    return x.Time < y.Time || (x.Time == y.Time && x.Voice < y.Voice);
  };
  const long n = static_cast<long>(a.size()) - 1;
  for (long gap = (n + 1) / 2; gap > 0; gap /= 2) {
    long limit = n - gap, last;
    do {
      last = 0;
      for (long o = 1; o <= limit; ++o)
        if (less(a[o + gap], a[o])) {
          std::swap(a[o + gap], a[o]);
          last = o;
        }
      limit = last - gap;
    } while (last != 0);
  }
}

// Grids of several voices with gaps, equal moments, directives and texts: the Timeline, sorted
// by keys in the grid's own storage, holds the entries in the order the shell sort gives them.
TEST(TimelineTest, BuildGivesTheOrderOfTheWholeEntrySort) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    const int voices = 1 + static_cast<int>(random() % 4);
    const int rows = static_cast<int>(random() % 40);
    EventGrid grid(rows + 20, voices);
    std::vector<TimelineEvent> expected(1);  // the grid flattened row by row, as the old build did
    // The voice's last note or rest; a voice whose last is a rest gets no end entry.
    std::vector<int16_t> lastNote(static_cast<size_t>(voices) + 1, kNothing);
    std::vector<int32_t> lastEnd(lastNote.size()), lastDuration(lastNote.size());
    for (int r = 1; r <= rows; ++r) {
      grid.NewRow();
      const int32_t time = static_cast<int32_t>(random() % 6) * 300;  // few moments: many ties
      for (int v = 1; v <= voices; ++v) {
        SongEvent& c = grid.Cell(r, v);
        const int kind = static_cast<int>(random() % 5);
        c.Note = kind == 0 ? kNothing : kind == 1 ? kDirective : kind == 2 ? kRest : static_cast<int16_t>(40 + r % 30);
        c.Time = time;
        c.Duration = static_cast<int32_t>(random() % 4) * 150;
        c.Line = r * 10 + v;
        if (kind == 1 && random() % 2) c.EditDetails().Text = "Score mark " + std::to_string(r);
        if (c.Note < kDirective) continue;
        TimelineEvent e;
        static_cast<SongEvent&>(e) = c;
        e.Voice = static_cast<int16_t>(v);
        expected.push_back(e);
        if (c.Note >= kRest) {
          lastNote[v] = c.Note;
          lastEnd[v] = c.Time + c.Duration;
          lastDuration[v] = c.Duration;
        }
      }
    }
    for (int v = 1; v <= voices; ++v) {
      if (lastNote[v] < 0) continue;
      TimelineEvent end;
      end.Note = kDirective;
      end.Voice = static_cast<int16_t>(v);
      end.Time = lastEnd[v];
      end.Duration = lastDuration[v];
      end.Line = 999;
      end.ForceOff = -1;
      expected.push_back(end);
    }
    std::vector<TimelineEvent> sortedByKeys = expected;
    WholeEntryShellSort(expected);
    SortTimeline(sortedByKeys);

    Timeline t;
    ASSERT_TRUE(t.Build(std::move(grid), 1000, false, {}, [](const std::exception&) { return false; }));
    ASSERT_EQ(t.Count(), static_cast<int>(expected.size()) - 1) << "round " << round;
    auto id = [](const TimelineEvent& e) {
      return std::make_tuple(e.Line, e.Voice, e.Note, e.Duration, e.ForceOff, e.Details().Text);
    };
    for (int i = 1; i <= t.Count(); ++i) {
      ASSERT_EQ(id(t.at(i)), id(expected[static_cast<size_t>(i)])) << "round " << round << ", entry " << i;
      ASSERT_EQ(id(sortedByKeys[static_cast<size_t>(i)]), id(expected[static_cast<size_t>(i)])) << "round " << round;
      const int32_t wait =
          i < t.Count() ? expected[static_cast<size_t>(i) + 1].Time - expected[static_cast<size_t>(i)].Time : 0;
      EXPECT_EQ(t.at(i).Time, wait) << "round " << round << ", entry " << i;
    }
  }
}

TEST(TimelineTest, EntryDetailsAreCopiedNotShared) {
  TimelineEvent a;
  EXPECT_FALSE(a.HasDetails());
  EXPECT_EQ(a.Details().Text, "");
  EXPECT_EQ(a.Details().Value, 0);
  a.EditDetails().Text = "Key sig=G";
  a.EditDetails().Value = 500000;
  TimelineEvent b = a;
  b.EditDetails().Text = "Tempo";
  b.EditDetails().Value = 600000;
  EXPECT_EQ(a.Details().Text, "Key sig=G");
  EXPECT_EQ(a.Details().Value, 500000);
  EXPECT_EQ(b.Details().Text, "Tempo");
  a = b;
  b.EditDetails() = EventDetails{};
  EXPECT_EQ(a.Details().Text, "Tempo");
  EXPECT_EQ(a.Details().Value, 600000);
  EXPECT_TRUE(b.Details().Text.empty());
  // Reading details never makes them.
  const TimelineEvent c;
  EXPECT_EQ(c.Details().Ending, 0);
  EXPECT_FALSE(c.HasDetails());
}

}  // namespace
}  // namespace player
