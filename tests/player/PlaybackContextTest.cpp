// The run-time error report every step of both playbacks goes through: the line it names in each
// phase, what Yes and No do, and the time spent answering, which moves the schedule on so the rest
// of the song does not rush to catch up.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/Clock.h"
#include "common/ScriptedHost.h"
#include "midi/MidiState.h"
#include "player/PlaybackContext.h"
#include "player/RunTimeError.h"

namespace player {
namespace {

// The user takes five seconds over every question.
struct SlowHost : tz::ScriptedHost {
  explicit SlowHost(tz::VirtualClock& clock) : clock(clock) {}
  tz::Answer MsgBox(const std::string& text, tz::Buttons buttons, tz::Icon icon, const std::string& title,
                    std::optional<tz::Answer> defaultButton) override {
    clock.Advance(5'000'000);
    return ScriptedHost::MsgBox(text, buttons, icon, title, defaultButton);
  }
  tz::VirtualClock& clock;
};

class PlaybackContextTest : public ::testing::Test {
 protected:
  tz::VirtualClock clock{1'000'000};
  SlowHost host{clock};
  midi::State state;
  PlainPlayerView view;
  song::SongHeader header;
  song::SongLines lines;
  bool tempoAsMeta = false;
  int32_t recordMetaTime = 0;
  PlaybackContext context{state, host, clock, view, tempoAsMeta, recordMetaTime, header, lines};
};

TEST_F(PlaybackContextTest, ARunTimeErrorIsReportedWithItsPhaseAndLineAndYesSkipsTheStep) {
  struct Case {
    ProgramLocation location;
    int readingLine;
    int playingLine;  // -2: no playing phase
    tz::Answer answer;
    Flow flow;
    std::string text;
    int marked;  // the list index marked, -1 none
  };
  const std::string q = "\r\nDo you want to continue?";
  const Case cases[] = {
      {ProgramLocation::ReadingLines, 4, 9, tz::Answer::Yes, Flow::Next,
       "Error around line 4\r\nError: Overflow\r\nProgram location: 1" + q, 4},
      {ProgramLocation::ReadingLines, -1, 9, tz::Answer::Yes, Flow::Next,
       "\r\nError: Overflow\r\nProgram location: 1" + q, -1},
      {ProgramLocation::PlayingTimeline, 4, 9, tz::Answer::No, Flow::End,
       "Error around line 9\r\nError: Overflow\r\nProgram location: 2" + q, 9},
      {ProgramLocation::PlayingTimeline, 4, -1, tz::Answer::Yes, Flow::Next,
       "\r\nError: Overflow\r\nProgram location: 2" + q, -1},
      {ProgramLocation::PlayingTimeline, 4, -2, tz::Answer::Yes, Flow::Next,
       "\r\nError: Overflow\r\nProgram location: 2" + q, -1},
      {ProgramLocation::BuildingTimeline, 4, 9, tz::Answer::No, Flow::End,
       "\r\nError: Overflow\r\nProgram location: 3" + q, -1},
  };
  for (const Case& c : cases) {
    host.shown.clear();
    host.answers = {c.answer};
    view.selected.clear();
    context.location = c.location;
    context.readingLine = c.readingLine;
    context.playingLine = c.playingLine == -2 ? std::function<int()>() : [&c] { return c.playingLine; };
    context.scheduleUs = 2'000'000;
    const Flow flow = context.Guard([] { throw RunTimeError(kOverflow); });
    const std::string label = c.text;
    EXPECT_EQ(flow, c.flow) << label;
    ASSERT_EQ(host.MessageTexts(), std::vector<std::string>{c.text}) << label;
    EXPECT_EQ(host.shown[0].buttons, tz::Buttons::YesNo);
    EXPECT_EQ(view.selected, c.marked < 0 ? std::set<int>{} : std::set<int>{c.marked}) << label;
    EXPECT_EQ(context.scheduleUs, 7'000'000) << label << ": the five seconds answering move the schedule";
  }
}

TEST_F(PlaybackContextTest, AStepThatAlreadyReportedEndsWithoutASecondQuestion) {
  context.scheduleUs = 2'000'000;
  EXPECT_EQ(context.Guard([] { throw PlaybackAborted{}; }), Flow::End);
  EXPECT_TRUE(host.shown.empty());
  EXPECT_EQ(context.scheduleUs, 2'000'000);
}

}  // namespace
}  // namespace player
