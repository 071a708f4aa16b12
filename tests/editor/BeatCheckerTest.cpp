// The beat checker: beats of a token, measure reports, bar lines, stops and problem lines.
#include <gtest/gtest.h>

#include "EditorTestKit.h"
#include "editor/BeatChecker.h"

namespace editor {
namespace {

using testkit::Doc;
using tz::Answer;

constexpr const char* kBarQuestion = "Do you want me to add new '[Bar Xx]' lines if necessary?";

TEST(TokenBeats, CountsNoteValuesDotsAndTriplets) {
  struct Case {
    std::string dur;
    int16_t k2, dots;
    bool triplet;
    int16_t beat;
    double beats;
  } cases[] = {
      {"4", 1, 0, false, 4, 1.0},  {"2", 1, 0, false, 4, 2.0},     {"8", 1, 0, false, 4, 0.5},
      {"4.", 1, 1, false, 4, 1.5}, {"T8", 2, 0, true, 4, 1.0 / 3}, {"4..", 1, 2, false, 4, 1 + 4 / (4 * 1.33333)},
      {"8", 1, 0, false, 8, 1.0},  {"16", 1, 0, false, 4, 0.25},   {"4...", 1, 3, false, 4, 1.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(TokenBeats(c.dur, c.k2, c.dots, c.triplet, c.beat), c.beats, 1e-9) << c.dur;
  EXPECT_THROW(TokenBeats("0", 1, 0, false, 4), std::invalid_argument);
  EXPECT_THROW(TokenBeats("T", 2, 0, true, 4), std::invalid_argument);
}

std::vector<std::string> Song(std::vector<std::string> notes) {
  std::vector<std::string> lines{"Polyphony=3", "[Notes]"};
  lines.insert(lines.end(), notes.begin(), notes.end());
  return lines;
}

TEST(BeatChecker, AFullMeasureGetsItsBarLineAtTheEnd) {
  Doc d(Song({"4C/4E/4G", "4C/4E/4G", "4C/4E/4G", "4C/4E/4G"}));
  d.host.inputs = {"0"};
  d.host.answers = {Answer::Yes};
  RunBeatChecker(d.doc, d.host);
  EXPECT_EQ(d.host.MessageTexts(), std::vector<std::string>{kBarQuestion});
  EXPECT_EQ(d.doc.Lines, Song({"4C/4E/4G", "4C/4E/4G", "4C/4E/4G", "4C/4E/4G", "[Bar 1]"}));
  EXPECT_TRUE(d.doc.EditorDirty);
  EXPECT_EQ(d.host.LastPointer(), tz::Pointer::Default);
}

TEST(BeatChecker, ASilentVoiceIsReportedUnlessIgnored) {
  const auto song = Song({"4C/4E/x", "4C/4E/x", "2C/2E/x"});
  {
    Doc d(song);
    d.host.inputs = {"0"};
    d.host.answers = {Answer::No, Answer::Yes};
    RunBeatChecker(d.doc, d.host);
    ASSERT_EQ(d.host.shown.size(), 3u);
    EXPECT_EQ(d.host.shown[0].kind, tz::ScriptedHost::Shown::Kind::InputBox);
    EXPECT_EQ(d.host.shown[0].text,
              "If you want to ignore beats/measure errors on channel X or higher, enter the channel # here, or enter "
              "0...\r\n...or, enter -1 to ignore *all* beats/measure errors, and just add new '[Bar Xx]' lines as "
              "necessary.");
    EXPECT_EQ(d.host.shown[0].title, tz::kAppTitle);
    EXPECT_EQ(d.host.shown[2].text,
              "Problem on line 5\r\nTime 4/4\r\nBeats/channel:\r\nChannel 1: 4\r\nChannel 2: 4\r\nChannel 3: 0\r\n"
              "Do you want to continue?");
    EXPECT_EQ(d.host.shown[2].buttons, tz::Buttons::YesNo);
    EXPECT_EQ(d.host.shown[2].icon, tz::Icon::Exclamation);
    EXPECT_EQ(d.doc.Lines, song);  // went on: the list is rebuilt, no bar asked for
    EXPECT_FALSE(d.doc.EditorDirty);
  }
  {
    Doc d(song);
    d.host.inputs = {"3"};
    d.host.answers = {Answer::No};
    RunBeatChecker(d.doc, d.host);
    EXPECT_EQ(d.host.MessageTexts(), std::vector<std::string>{kBarQuestion});
    EXPECT_EQ(d.doc.IgnoreFromChannel, 3);
  }
}

TEST(BeatChecker, MinusOneAsksNothingAndWritesEveryBar) {
  Doc d(Song({"2C/2E/x", "2C/2E/1G", "4C/4E/4G", "2C/2E/2G", "4C/4E/4G"}));
  d.host.inputs = {"-1"};
  RunBeatChecker(d.doc, d.host);
  EXPECT_TRUE(d.host.MessageTexts().empty());
  EXPECT_EQ(d.doc.Lines, Song({"2C/2E/x", "2C/2E/1G", "[Bar 1]", "4C/4E/4G", "2C/2E/2G", "4C/4E/4G", "[Bar 2]"}));
  EXPECT_EQ(d.doc.IgnoreFromChannel, -1);
}

TEST(BeatChecker, ANoteThatOverfillsAVoiceEndsTheMeasureBeforeItsLine) {
  // Voice 3 overflows on the third line; voices 1 and 2 of that line were counted in the old
  // measure, so the new one starts without them and is reported short.
  Doc d(Song({"2C/2E/2G", "4C/4E/4G", "4C/4E/2G", "4C/4E/x"}));
  d.host.inputs = {"0"};
  d.host.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
  RunBeatChecker(d.doc, d.host);
  const auto texts = d.host.MessageTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1],
            "Problem on line 4\r\nTime 4/4\r\nBeats/channel:\r\nChannel 1: 4\r\nChannel 2: 4\r\nChannel 3: 3\r\n"
            "Do you want to continue?");
  EXPECT_EQ(texts[2],
            "Problem on line 6\r\nTime 4/4\r\nBeats/channel:\r\nChannel 1: 1\r\nChannel 2: 1\r\nChannel 3: 2\r\n"
            "Do you want to continue?");
  EXPECT_EQ(d.doc.Lines, Song({"2C/2E/2G", "4C/4E/4G", "[Bar 1]", "4C/4E/2G", "4C/4E/x", "[Bar 2]"}));
}

TEST(BeatChecker, NoStopsTheRunAndLeavesTheListAsItWas) {
  const auto song = Song({"4C/4E/4G", "4C/4E/4G", "4C/4E/4G", "4C/4E/4G", "4C/4E/x"});
  Doc d(song);
  d.host.inputs = {"0"};
  d.host.answers = {Answer::Yes, Answer::No};
  RunBeatChecker(d.doc, d.host);
  EXPECT_EQ(d.host.MessageTexts().size(), 2u);
  EXPECT_EQ(d.doc.Lines, song);
  EXPECT_TRUE(d.doc.EditorDirty);  // a bar line had been written before the stop
  EXPECT_EQ(d.doc.Current, 6);     // past the last line: the last line
  EXPECT_EQ(d.doc.SelectedCount(), 1);
  EXPECT_EQ(d.host.LastPointer(), tz::Pointer::Default);
}

TEST(BeatChecker, TheBarQuestionDefaultsToNo) {
  Doc d(Song({"4C/4E/4G"}));
  d.host.inputs = {"0"};
  RunBeatChecker(d.doc, d.host);
  ASSERT_GE(d.host.shown.size(), 2u);
  EXPECT_EQ(d.host.shown[1].text, "Do you want me to add new '[Bar Xx]' lines if necessary?");
  EXPECT_EQ(d.host.shown[1].defaultButton, Answer::No);
}

TEST(BeatChecker, BarNumbersContinueAfterTheLastBarLine) {
  Doc d({"Polyphony=3", "[Notes]", "[Bar 7]", "4C/4E/4G", "4C/4E/4G", "4C/4E/4G", "4C/4E/4G", "1C/1E/1G", "1C/1E/1G"});
  d.host.inputs = {"0"};
  d.host.answers = {Answer::Yes};
  RunBeatChecker(d.doc, d.host);
  EXPECT_EQ(d.doc.Lines,
            (std::vector<std::string>{"Polyphony=3", "[Notes]", "[Bar 7]", "4C/4E/4G", "4C/4E/4G", "4C/4E/4G",
                                      "4C/4E/4G", "[Bar 8]", "1C/1E/1G", "[Bar 9]", "1C/1E/1G", "[Bar 10]"}));
}

TEST(BeatChecker, TimeLinesAndHeaderValuesSetTheMeasure) {
  Doc d({"Polyphony=3", "Beats Per Measure=2", "SINGLE BEAT NOTE=8", "[Notes]", "C/E/G", "C/E/G", "[Time 3/4]",
         "; comment", "", "C/E/G", "2C/2E/2G", "[Bar 1]"});
  d.host.inputs = {"0"};
  d.host.answers = {Answer::No};
  RunBeatChecker(d.doc, d.host);
  EXPECT_EQ(d.host.MessageTexts(), std::vector<std::string>{kBarQuestion});  // both measures are full
}

TEST(BeatChecker, CountsAreComparedAfterRoundingToTwoDecimals) {
  std::vector<std::string> notes(12, "T8C/T8E/T8G");
  Doc d(Song(notes));
  d.host.inputs = {"0"};
  RunBeatChecker(d.doc, d.host);
  EXPECT_EQ(d.host.MessageTexts(), std::vector<std::string>{kBarQuestion});
}

TEST(BeatChecker, AnswerOneChecksNoVoiceButStillAsksAboutBars) {
  Doc d(Song({"4C/x/x", "8C/x/x"}));
  d.host.inputs = {"1"};
  RunBeatChecker(d.doc, d.host);
  EXPECT_EQ(d.host.MessageTexts(), std::vector<std::string>{kBarQuestion});
}

TEST(BeatChecker, TheLastAnswerIsOfferedNextTime) {
  Doc d(Song({"4C/4E/4G"}));
  d.host.inputs = {"2.5"};
  RunBeatChecker(d.doc, d.host);
  EXPECT_EQ(d.doc.IgnoreFromChannel, 2);
  d.host.inputs = {""};
  RunBeatChecker(d.doc, d.host);
  EXPECT_EQ(d.host.shown.back().defaultText, "2");
}

TEST(BeatChecker, ACancelledFirstQuestionChangesNothing) {
  Doc d(Song({"4C/4E/x"}));
  d.doc.IgnoreFromChannel = 2;
  d.host.inputs = {std::nullopt};
  RunBeatChecker(d.doc, d.host);
  EXPECT_EQ(d.host.shown.size(), 1u);
  EXPECT_EQ(d.doc.IgnoreFromChannel, 2);
  EXPECT_EQ(d.doc.Lines, Song({"4C/4E/x"}));
}

TEST(BeatChecker, ALineThatCannotBeCountedIsReportedAndTheListStays) {
  struct Case {
    std::vector<std::string> lines;
    int line;
  } cases[] = {
      {{"Polyphony=4", "[Notes]", "4C/4E/4G/4B", "4C/4E/4G"}, 3},  // fewer voices than the song
      {Song({"4C/4E/4G", "4C//4G"}), 3},                           // an empty voice
      {Song({"4C/8/4G"}), 2},                                      // no pitch
      {Song({"0C/4E/4G"}), 2},                                     // duration 0
      {{"Polyphony=3", "Beats Per Measure=3/4", "[Notes]", "4C/4E/4G"}, 1},
      {Song({"[Time 3]", "4C/4E/4G"}), 2},
      {Song({"4C/4E/4G", "[Bar 9E9]", "4C/4E/4G"}), 3},  // a bar number past 32 bits
      // the next bar number would not fit 32 bits: named where the bar would go
      {Song({"[Bar 2147483647]", "1C/1E/1G", "1C/1E/1G", "1C/1E/1G"}), 4},
  };
  for (const Case& c : cases) {
    Doc d;
    d.host.answers = {Answer::No};  // do not fill short lines
    d.doc.LoadEditorText(testkit::JoinCrLf(c.lines));
    d.host.shown.clear();
    d.host.inputs = {"-1"};
    RunBeatChecker(d.doc, d.host);
    const auto texts = d.host.MessageTexts();
    ASSERT_EQ(texts.size(), 1u) << c.lines.back();
    EXPECT_EQ(
        texts[0].rfind("The beats cannot be counted on line " + std::to_string(c.line) + ":\r\n" + c.lines[c.line], 0),
        0u)
        << texts[0];
    EXPECT_EQ(d.doc.Lines, c.lines);
    EXPECT_EQ(d.doc.Current, c.line);
    EXPECT_FALSE(d.doc.EditorDirty);
  }
}

TEST(BeatChecker, SongsOfTwoVoicesAreChecked) {
  Doc d({"Polyphony=2", "[Notes]", "2C/2E", "4C/2E", "x/x"});
  d.host.inputs = {"0"};
  d.host.answers = {Answer::No, Answer::No};
  RunBeatChecker(d.doc, d.host);
  const auto texts = d.host.MessageTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(
      texts[1],
      "Problem on line 5\r\nTime 4/4\r\nBeats/channel:\r\nChannel 1: 3\r\nChannel 2: 4\r\nDo you want to continue?");
}

}  // namespace
}  // namespace editor
