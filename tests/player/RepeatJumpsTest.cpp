// The repeat and ending jumps on their own: the Timeline of each case is walked as the playing
// loop walks it, and RepeatJumps alone decides where each step goes.
#include <gtest/gtest.h>

#include "RepeatCases.h"
#include "midi/MidiState.h"
#include "player/EventGrid.h"
#include "player/LineReader.h"
#include "player/RepeatJumps.h"
#include "player/RunTimeError.h"
#include "player/Timeline.h"

namespace player::test {
namespace {

struct Built {
  midi::State state;
  EventGrid grid;
  Timeline timeline;
};

// The whole song of one voice, read and built as a playback does it.
std::unique_ptr<Built> Build(const std::vector<std::string>& song) {
  auto b = std::make_unique<Built>();
  b->state.ChannelCount = 1;
  b->grid = EventGrid(static_cast<int>(song.size()) + 20, 1);
  LineReader reader(b->state, b->grid, true, 1.0f, 2.4, 4);
  for (size_t i = 0; i < song.size(); ++i) reader.ReadLine(static_cast<int>(i), song[i]);
  const bool built = b->timeline.Build(b->grid, static_cast<int>(song.size()), true, reader.Pending(),
                                       [](const std::exception&) { return false; });
  EXPECT_TRUE(built);
  return b;
}

struct Walk {
  std::vector<int> notes;  // struck in order
  std::optional<int32_t> problemLine;
  bool notEnoughEndings = false;
};

// The playing loop's steps through the Timeline, without timing, sound or displays.
Walk WalkThrough(const Timeline& timeline, RepeatJumps& jumps) {
  Walk w;
  auto play = [&](int p) {
    const TimelineEvent& E = timeline.at(p);
    if (E.Note >= 0 && E.ForceOff != -1) w.notes.push_back(E.Note);
  };
  for (int p = 1, steps = 0; p <= timeline.Count() && steps < 10000; ++p, ++steps) {
    for (bool again = true; again && p <= timeline.Count();) {
      again = false;
      const TimelineEvent& E = timeline.at(p);
      const EventDetails& D = E.Details();
      if (D.TimeSigPower > 0 || D.Value > 0 || !D.Text.empty()) break;  // records: no jump
      if (D.RepeatCount > 0) {
        jumps.Open(p, E);
        break;
      }
      switch (jumps.Jump(p, timeline)) {
        case RepeatJumps::Next::Play:
        case RepeatJumps::Next::PlayHere: play(p); break;
        case RepeatJumps::Next::Wait:
        case RepeatJumps::Next::Cycle: break;
        case RepeatJumps::Next::Again: again = true; break;
        case RepeatJumps::Next::Problem:
          w.problemLine = jumps.ProblemLine();
          w.notEnoughEndings = jumps.NotEnoughEndings();
          return w;
      }
    }
  }
  return w;
}

class RepeatJumpsTest : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatJumpsTest, WalksTheNotesOfTheCase) {
  const auto built = Build(GetParam().song);
  RepeatJumps jumps;
  const Walk w = WalkThrough(built->timeline, jumps);
  EXPECT_EQ(w.notes, GetParam().notes);
  const std::string& message = GetParam().message;
  if (message.empty()) {
    EXPECT_FALSE(w.problemLine);
  } else {
    ASSERT_TRUE(w.problemLine);
    const std::string expected = "There is a problem around line " + std::to_string(*w.problemLine) +
                                 (w.notEnoughEndings ? kMessageB : kMessageA);
    EXPECT_EQ(expected, message);
  }
}

INSTANTIATE_TEST_SUITE_P(Sections, RepeatJumpsTest, ::testing::ValuesIn(RepeatCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RepeatJumps, AnEleventhOpenSectionIsARunTimeError) {
  RepeatJumps jumps;
  TimelineEvent start;
  start.EditDetails().RepeatCount = 2;
  for (int i = 0; i < kMaxRepeatDepth; ++i) jumps.Open(i + 1, start);
  EXPECT_EQ(jumps.Depth(), kMaxRepeatDepth);
  EXPECT_THROW(jumps.Open(kMaxRepeatDepth + 1, start), RunTimeError);
  EXPECT_EQ(jumps.Depth(), kMaxRepeatDepth);
}

}  // namespace
}  // namespace player::test
