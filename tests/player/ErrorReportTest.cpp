// The run-time error report: its text in each phase, Yes skipping the failed step, No ending.
#include "PlayerFixture.h"

namespace player::test {
namespace {

using Lines = std::vector<std::string>;

TEST_F(PlayerTest, ReadingErrorYesSkipsTheLineAndPlaysOn) {
  PolySong(1, {"4C", "[Inst. 5 Flute dyn. ff]", "4D"});
  host.answers = {tz::Answer::Yes};
  player.PlayOrPause();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text,
            "Error around line 1\r\nError: Subscript out of range\r\nProgram location: 1\r\nDo you want to continue?");
  EXPECT_EQ(host.shown[0].buttons, tz::Buttons::YesNo);
  EXPECT_EQ(host.shown[0].icon, tz::Icon::Question);
  EXPECT_EQ(host.shown[0].title, "");
  EXPECT_EQ(NotesOn(), (std::vector<int>{60, 62}));
}

TEST_F(PlayerTest, ReadingErrorNoEndsThePlaybackWithItsUsualEnd) {
  PolySong(1, {"4C", "[Inst. 5 Flute dyn. ff]", "4D"});
  host.answers = {tz::Answer::No};
  player.PlayOrPause();
  EXPECT_EQ(Sent(true), (Lines{"0 B0 7B 00"}));  // nothing played; All Notes Off still sent
  EXPECT_TRUE(view.selected.count(1));
  EXPECT_TRUE(view.enabled);
  EXPECT_EQ(player.PlayState(), kIdle);
}

TEST_F(PlayerTest, BadTokenWithYesLeavesOnlyThatVoiceSilent) {
  PolySong(2, {"4C/4E", "4D/16", "4F/4G"});
  host.answers = {tz::Answer::Yes};
  player.PlayOrPause();
  ASSERT_EQ(host.MessageTexts().size(), 1u);
  EXPECT_EQ(host.MessageTexts()[0].rfind("Error around line 1\r\nError: ", 0), 0u);
  EXPECT_EQ(NotesOn(), (std::vector<int>{60, 64, 62, 65, 67}));
}

TEST_F(PlayerTest, BuildErrorNamesNoLine) {
  // An [Ending 2] with no [Ending 1] before it belongs to ending group 0.
  PolySong(1, {"4C", "[Ending 2]", "4D"});
  host.answers = {tz::Answer::Yes};
  player.PlayOrPause();
  ASSERT_EQ(host.MessageTexts().size(), 1u);
  EXPECT_EQ(host.MessageTexts()[0],
            "\r\nError: Subscript out of range\r\nProgram location: 3\r\nDo you want to continue?");
  EXPECT_EQ(NotesOn(), (std::vector<int>{60, 62}));
}

TEST_F(PlayerTest, PlayingErrorAtThe1000thRecordNamesItsLine) {
  std::vector<std::string> song(1000, "[Key sig=G]");
  song.push_back("4C");
  PolySong(1, song);
  host.answers = {tz::Answer::Yes};
  player.PlayOrPause();
  ASSERT_EQ(host.MessageTexts().size(), 1u);
  EXPECT_EQ(
      host.MessageTexts()[0],
      "Error around line 999\r\nError: Subscript out of range\r\nProgram location: 2\r\nDo you want to continue?");
  EXPECT_EQ(player.GetMetaRecords().Records().size(), 999u);
  EXPECT_EQ(NotesOn(), (std::vector<int>{60}));
}

// A user who takes 5 s to answer.
struct SlowHost : tz::ScriptedHost {
  tz::VirtualClock* clock = nullptr;
  tz::Answer MsgBox(const std::string& text, tz::Buttons buttons, tz::Icon icon, const std::string& title,
                    std::optional<tz::Answer> defaultButton) override {
    clock->Advance(5000 * 1000);
    return ScriptedHost::MsgBox(text, buttons, icon, title, defaultButton);
  }
};

TEST_F(PlayerTest, TimeSpentAnsweringIsNotMadeUpByRushingTheRest) {
  SlowHost slow;
  slow.clock = &clock;
  slow.answers = {tz::Answer::Yes};
  header.PolyDur = false;
  lines = {{"quarter\tC4-3", 600}, {"quarter\tX-1", 600}, {"quarter\tE4-3", 600}};
  Player mono(state, slow, clock, view, header, lines);
  mono.settings.OutputReady = true;
  mono.PlayOrPause();
  ASSERT_EQ(slow.MessageTexts().size(), 1u);
  EXPECT_EQ(slow.MessageTexts()[0].rfind("Error around line 1\r\n", 0), 0u);
  // Line 1 still lasts its 600 ms after the answer; E follows then.
  EXPECT_EQ(Sent(), (Lines{"0 90 3C 5A", "600 80 3C 40", "6200 90 40 5A", "6800 80 40 40"}));
}

TEST_F(PlayerTest, NoteCountMismatchStopsBeforeAnythingPlays) {
  PolySong(2, {"4C/4E", "4D"});
  player.PlayOrPause();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Error on line 1\r\nThe note count doesn't match the PolyPhony value in the header.");
  EXPECT_EQ(host.shown[0].buttons, tz::Buttons::OK);
  EXPECT_EQ(host.shown[0].icon, tz::Icon::None);
  EXPECT_TRUE(NotesOn().empty());
  EXPECT_TRUE(view.selected.count(1));
}

TEST_F(PlayerTest, SlurAndLegatoCountsMustMatchUnlessIgnored) {
  PolySong(2, {"Sb4C/Lb4E", "4D/4F"});
  player.PlayOrPause();
  ASSERT_EQ(host.MessageTexts().size(), 1u);
  EXPECT_EQ(host.MessageTexts()[0],
            "Error:\r\nVoice 1: Slur/tie begin and ending counts don't match.\r\n"
            "Voice 2: Legato begin and ending counts don't match.\r\n");
  EXPECT_TRUE(NotesOn().empty());

  host.shown.clear();
  player.settings.IgnoreMisMatch = true;
  player.PlayOrPause();
  EXPECT_TRUE(host.MessageTexts().empty());
  EXPECT_EQ(NotesOn(), (std::vector<int>{60, 64, 62, 65}));
}

}  // namespace
}  // namespace player::test
