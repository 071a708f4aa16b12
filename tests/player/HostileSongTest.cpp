// Songs someone sent that once crashed, hung or mistimed the player: stray repeat ends, times
// past 32 bits, repeats around nothing, notes on channels beyond the song's voices.
#include <limits>

#include "PlayerFixture.h"
#include "player/LineReader.h"
#include "player/RunTimeError.h"

namespace player::test {
namespace {

using Lines = std::vector<std::string>;
constexpr int A = 69, B = 71, C = 72;

const std::string kMessageA = ".  An [Ending X] or [Repeat End] line was encountered but no [Repeat Xx] exists.";

TEST(HostileReadingTest, StrayRepeatEndsLeaveTheDepthAtZero) {
  midi::State state;
  state.ChannelCount = 1;
  EventGrid grid(40, 1);
  LineReader reader(state, grid, true, 1.0f, 2.4, 4);
  reader.ReadLine(0, "4A");
  for (int i = 1; i <= 12; ++i) reader.ReadLine(i, "[Repeat End]");
  EXPECT_EQ(reader.RepeatDepth(), 0);
  reader.ReadLine(13, "[Repeat 2x]");
  EXPECT_EQ(reader.RepeatDepth(), 1);
  // The carried duration survives: a token without one still reads as a quarter.
  reader.ReadLine(14, "B");
  EXPECT_EQ(grid.Cell(grid.RowsUsed(), 1).Duration, 600);
}

TEST_F(PlayerTest, StrayRepeatEndsBeforeARepeatStopWithMessageAAtTheFirst) {
  Lines song{"4A"};
  for (int i = 0; i < 9; ++i) song.push_back("[Repeat End]");
  for (const char* line : {"[Repeat 2x]", "B", "[Repeat End]", "4C+"}) song.push_back(line);
  PolySong(1, song);
  player.PlayOrPause();
  EXPECT_EQ(NotesOn(), (std::vector<int>{A}));
  EXPECT_EQ(host.MessageTexts(), (Lines{"There is a problem around line 1" + kMessageA}));
}

// PACE=1 with a beat of 1/32767: a quarter lasts 491,505,000 ms, so the fifth quarter would end
// past 2^31 ms.
TEST_F(PlayerTest, ATimePast32BitsIsAnOverflowErrorOnItsLineAndTheRestKeepTheirTimes) {
  header.Pace = 1;
  header.SingleBeatNote = 32767;
  PolySong(1, {"4C", "4D", "4E", "4F", "4G", "4A"});
  host.answers = {tz::Answer::Yes, tz::Answer::Yes};
  player.PlayOrPause();
  const Lines texts = host.MessageTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Error around line 4\r\nError: Overflow\r\nProgram location: 1\r\nDo you want to continue?");
  EXPECT_EQ(texts[1], "Error around line 5\r\nError: Overflow\r\nProgram location: 1\r\nDo you want to continue?");
  constexpr int64_t q = 491505000;
  const Lines sent = Sent();
  ASSERT_GE(sent.size(), 4u);
  EXPECT_EQ(sent[0], "0 90 3C 5A");
  EXPECT_EQ(sent[2], std::to_string(q) + " 90 3E 5A");
  EXPECT_EQ(sent.back(), std::to_string(4 * q) + " 80 41 40");
  EXPECT_EQ(NotesOn(), (std::vector<int>{60, 62, 64, 65}));
}

TEST_F(PlayerTest, PredictedTimeOfRepeatedLongNotesIsSummedPast32Bits) {
  header.Pace = 1;
  header.SingleBeatNote = 32767;
  player.settings.DisplayStats = true;
  PolySong(1, {"[Repeat 2x]", "1C", "[Repeat End]"});
  player.PlayOrPause();
  EXPECT_EQ(NotesOn(), (std::vector<int>{60, 60})) << ::testing::PrintToString(host.MessageTexts());
  EXPECT_GT(player.Stats().PredictedMs, int64_t{std::numeric_limits<int32_t>::max()});
}

TEST(HostileTimelineTest, AWaitPast32BitsIsAnOverflowErrorOfTheBuild) {
  EventGrid grid(4, 1);
  for (int32_t time : {std::numeric_limits<int32_t>::min() + 5, std::numeric_limits<int32_t>::max() - 5}) {
    SongEvent& c = grid.Cell(grid.NewRow(), 1);
    c.Time = time;
    c.Note = kRest;
  }
  std::vector<std::string> errors;
  Timeline t;
  EXPECT_TRUE(t.Build(grid, 2, true, {}, [&](const std::exception& e) {
    errors.push_back(ErrorDescription(e));
    return true;
  }));
  EXPECT_EQ(errors, (std::vector<std::string>{kOverflow}));
  ASSERT_EQ(t.Count(), 2);
  EXPECT_EQ(t.at(1).Time, 0);  // the wait that does not fit is skipped
}

TEST(HostileTimelineTest, AVoiceEndPast32BitsIsAnOverflowErrorOfTheBuild) {
  EventGrid grid(4, 1);
  SongEvent& c = grid.Cell(grid.NewRow(), 1);
  c.Time = std::numeric_limits<int32_t>::max() - 10;
  c.Duration = 20;
  c.Note = 60;
  std::vector<std::string> errors;
  Timeline t;
  EXPECT_TRUE(t.Build(grid, 1, true, {}, [&](const std::exception& e) {
    errors.push_back(ErrorDescription(e));
    return true;
  }));
  EXPECT_EQ(errors, (std::vector<std::string>{kOverflow}));
  EXPECT_EQ(t.Count(), 1);  // the note, without a voice end
}

// Stops a playback that has not ended after this many event-loop turns, so a hang fails the
// test instead of stalling it.
void StopAfter(tz::ScriptedHost& host, Player& player, int turns, bool& stopped) {
  host.onEvents = [&host, &player, turns, &stopped] {
    if (host.eventCalls > turns && !stopped) {
      stopped = true;
      player.Stop();
    }
  };
}

TEST_F(PlayerTest, NestedRepeatsAroundNothingTakeNoTime) {
  Lines song(4, "[Repeat 32767x]");
  song.insert(song.end(), 4, "[Repeat End]");
  song.push_back("4C+");
  PolySong(1, song);
  bool stopped = false;
  StopAfter(host, player, 100000, stopped);
  player.PlayOrPause();
  EXPECT_FALSE(stopped);
  EXPECT_EQ(NotesOn(), (std::vector<int>{C}));
  EXPECT_EQ(recorder.Messages().back().timeUs, 600000);
}

TEST_F(PlayerTest, ARepeatAroundUntimedMessagesSendsThemOnce) {
  PolySong(1, {"[Repeat 30000x]", "[Midi 176 7 100]", "[Repeat End]", "4C+"});
  bool stopped = false;
  StopAfter(host, player, 100000, stopped);
  player.PlayOrPause();
  EXPECT_FALSE(stopped);
  int volumes = 0;
  for (const auto& m : recorder.Messages()) volumes += m.bytes.size() == 3 && m.bytes[0] == 0xB0 && m.bytes[1] == 7;
  EXPECT_EQ(volumes, 1);
}

TEST_F(PlayerTest, ATimedSectionInsideAnUntimedOneStillRepeats) {
  PolySong(1, {"[Repeat 3x]", "[Repeat 2x]", "4A", "[Repeat End]", "[Repeat End]", "4B"});
  player.PlayOrPause();
  EXPECT_EQ(NotesOn(), (std::vector<int>{A, A, A, A, A, A, B}));
}

TEST_F(PlayerTest, AllNotesOffAtTheEndReachesEveryChannelANoteWentOutOn) {
  PolySong(2, {"[Midi 149 60 100]", "4C/4E", "[Midi &H9B 62 100]"});
  player.PlayOrPause();
  Lines offs;
  for (const auto& s : Sent(true))
    if (s.size() > 6 && s.substr(s.size() - 6) == " 7B 00") offs.push_back(s.substr(s.find(' ') + 1));
  EXPECT_EQ(offs, (Lines{"B0 7B 00", "B1 7B 00", "B5 7B 00", "BB 7B 00"}));
}

TEST_F(PlayerTest, AllNotesOffAfterAMonoDurChordOnAChannelBeyondTheSong) {
  header.PolyDur = false;
  state.ChannelCount = 1;
  view.channelTag = "9";
  lines = {{"quarter\tC4-3", 600}};
  player.PlayOrPause();
  Lines offs;
  for (const auto& s : Sent(true))
    if (s.size() > 6 && s.substr(s.size() - 6) == " 7B 00") offs.push_back(s.substr(s.find(' ') + 1));
  EXPECT_EQ(offs, (Lines{"B0 7B 00", "B9 7B 00"}));
}

}  // namespace
}  // namespace player::test
