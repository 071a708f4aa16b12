// The reading pass on its own: line kinds, directive values, durations, velocities, starts.
#include <gtest/gtest.h>

#include "midi/MidiState.h"
#include "player/EventGrid.h"
#include "player/LineReader.h"
#include "player/RunTimeError.h"

namespace player {
namespace {

struct Reader {
  explicit Reader(int voices, double secsPerWholeNote = 2.4, float speed = 1.0f, bool whole = true)
      : grid(40, voices),
        reader((state.ChannelCount = static_cast<int16_t>(voices), state), grid, whole, speed, secsPerWholeNote, 4) {}
  const SongEvent& Cell(int row, int voice) const { return grid.Cell(row, voice); }
  midi::State state;
  EventGrid grid;
  LineReader reader;
};

TEST(LineReaderTest, ClassifiesLinesByTheirStartWithoutRegardToCase) {
  struct Case {
    const char* line;
    bool whole;
    LineKind kind;
  } cases[] = {
      {"[Bar 3]", true, LineKind::Bar},
      {"[time 3/4]", true, LineKind::TimeSig},
      {"[Key sig=G]", true, LineKind::KeySig},
      {"[Score mark A]", true, LineKind::ScoreMark},
      {"[TEMPO=1/4=90]", true, LineKind::Tempo},
      {"[ Tempo=1/4=90]", true, LineKind::OtherDirective},
      {"[Tempo = 1/4=120]", true, LineKind::OtherDirective},
      {"[Inst. 2 Flute dyn. mf]", true, LineKind::VoiceDynamic},
      {"[Inst. 2 Flute]", true, LineKind::OtherDirective},
      {"[midi 176 7 80]", true, LineKind::Midi},
      {"[REPEAT END]", true, LineKind::RepeatEnd},
      {"[Repeat End]", false, LineKind::OtherDirective},
      {"[Repeat 2x]", true, LineKind::RepeatStart},
      {"[Repeat 2x]", false, LineKind::OtherDirective},
      {"[Ending 1]", true, LineKind::Ending},
      {"[Ending 1]", false, LineKind::OtherDirective},
      {"[Anything]", true, LineKind::OtherDirective},
      {"4C/4E", true, LineKind::Notes},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyLine(c.line, c.whole), c.kind) << c.line;
}

TEST(LineReaderTest, DurationsAtBeat4And100Bpm) {
  Reader r(4);
  ASSERT_TRUE(r.reader.ReadLine(0, "4C/4.D/4..E/T8F"));
  EXPECT_EQ(r.Cell(1, 1).Duration, 600);
  EXPECT_EQ(r.Cell(1, 2).Duration, 900);
  EXPECT_EQ(r.Cell(1, 3).Duration, 1050);
  EXPECT_EQ(r.Cell(1, 4).Duration, 200);
}

TEST(LineReaderTest, DurationCarriesAcrossVoicesAndXFieldsAreSilent) {
  Reader r(3);
  ASSERT_TRUE(r.reader.ReadLine(0, "4C/8E/x"));
  ASSERT_TRUE(r.reader.ReadLine(1, "E/ X / x "));
  EXPECT_EQ(r.Cell(1, 2).Duration, 300);
  EXPECT_EQ(r.Cell(1, 3).Note, kNothing);
  EXPECT_EQ(r.Cell(2, 1).Duration, 300);  // the eighth of voice 2's token
  EXPECT_EQ(r.Cell(2, 1).Time, 600);      // after voice 1's quarter
  EXPECT_EQ(r.Cell(2, 2).Note, kNothing);
  EXPECT_EQ(r.Cell(2, 3).Note, kNothing);
}

TEST(LineReaderTest, VelocityIsScaledByTheDynamicAndKeptInsideOneTo127) {
  struct Case {
    int16_t onVelocity;
    float factor;
    int16_t expected;
  } cases[] = {{90, 1.28f, 115}, {127, 1.28f, 127}, {1, 0.4f, 1}, {100, 0.004f, 1}};
  for (const auto& c : cases) {
    Reader r(1);
    r.state.ChannelInstrument[0][1] = c.onVelocity;
    r.state.DynFactors[5] = c.factor;
    ASSERT_NO_THROW(r.reader.ReadLine(0, "[Inst. 1 Flute dyn. ff]"));
    ASSERT_TRUE(r.reader.ReadLine(1, "4C"));
    EXPECT_EQ(r.Cell(1, 1).Velocity, c.expected) << c.onVelocity << " x " << c.factor;
  }
}

TEST(LineReaderTest, DirectiveValues) {
  Reader r(1);
  r.reader.ReadLine(0, "4C");
  r.reader.ReadLine(1, "[Time 3/4]");
  r.reader.ReadLine(2, "[Time=6/8]");
  r.reader.ReadLine(3, "[Key sig=G]");
  r.reader.ReadLine(4, "[Tempo=1 / 8 = 180]");
  r.reader.ReadLine(5, "[Midi &HB0 7 100]");
  r.reader.ReadLine(6, "[Tempo=1/4]");  // no second "=": no row
  ASSERT_EQ(r.grid.RowsUsed(), 6);
  EXPECT_EQ(r.Cell(2, 1).Note, kDirective);
  EXPECT_EQ(r.Cell(2, 1).Time, 599);  // just before voice 1's note ends
  EXPECT_EQ(r.Cell(2, 1).Details().Value, 3);
  EXPECT_EQ(r.Cell(2, 1).Details().TimeSigPower, 2);
  EXPECT_EQ(r.Cell(3, 1).Details().Value, 6);
  EXPECT_EQ(r.Cell(3, 1).Details().TimeSigPower, 3);
  EXPECT_EQ(r.Cell(4, 1).Details().Text, "Key sig=G");
  EXPECT_EQ(r.Cell(5, 1).Details().Value, 666667);
  EXPECT_EQ(r.Cell(5, 1).Details().Text, "1/8=180");
  EXPECT_NEAR(r.reader.SecsPerWholeNote(), 60.0 * 8 / 180, 1e-12);
  EXPECT_EQ(r.Cell(6, 1).Details().MidiStatus, 176);
  EXPECT_EQ(r.Cell(6, 1).Details().MidiData1, 7);
  EXPECT_EQ(r.Cell(6, 1).Details().MidiData2, 100);
}

TEST(LineReaderTest, FailuresAreRunTimeErrors) {
  const char* bad[] = {"[Tempo=120]",         "[Tempo=1/4=0]",  "[Time 3/0]",   "[Time 3]",
                       "[Inst. 2 x dyn. mf]", "[Inst. 1 dyn.]", "[Midi 176 7]", "[Ending 1]"};
  for (const char* line : bad) {
    Reader r(1);
    EXPECT_ANY_THROW(r.reader.ReadLine(0, line)) << line;
  }
  Reader deep(1);
  for (int i = 0; i < 10; ++i) deep.reader.ReadLine(i, "[Repeat 2x]");
  EXPECT_THROW(deep.reader.ReadLine(10, "[Repeat 2x]"), RunTimeError);
}

TEST(LineReaderTest, WrongFieldCountIsReported) {
  Reader r(2);
  EXPECT_FALSE(r.reader.ReadLine(0, "4C"));
  EXPECT_FALSE(r.reader.ReadLine(0, "4C/4D/4E"));
  EXPECT_EQ(r.grid.RowsUsed(), 0);
}

// Lines of every length up to a few dozen bytes, with a "/" at every place: each voice reads its
// own field.
TEST(LineReaderTest, EveryFieldIsFoundWhereverItsSlashStands) {
  static const char* kFields[] = {"C", "4D", "16E", " 8F ", "x", "T8G#+", "SbA", "SeB--", "4..C++", "2R"};
  static const int kNotes[] = {60, 62, 64, 65, kNothing, 80, 69, 47, 84, kRest};
  for (int voices = 1; voices <= 12; ++voices) {
    for (int shift = 0; shift < 10; ++shift) {
      Reader r(voices);
      std::string line;
      std::vector<int> want;
      for (int v = 0; v < voices; ++v) {
        const int k = (v + shift) % 10;
        line += (v > 0 ? "/" : "") + std::string(kFields[k]);
        want.push_back(kNotes[k]);
      }
      ASSERT_TRUE(r.reader.ReadLine(0, line)) << line;
      for (int v = 1; v <= voices; ++v) EXPECT_EQ(r.Cell(1, v).Note, want[v - 1]) << line << " voice " << v;
      // One field more or fewer is the line's error.
      EXPECT_FALSE(r.reader.ReadLine(1, line + "/4C")) << line;
      if (voices > 1) EXPECT_FALSE(r.reader.ReadLine(1, line.substr(0, line.rfind('/')))) << line;
    }
  }
}

TEST(LineReaderTest, RepeatAndEndingMarks) {
  Reader r(1);
  r.reader.ReadLine(0, "[Repeat 2x]");
  r.reader.ReadLine(1, "4C");
  r.reader.ReadLine(2, "[Ending 1]");
  r.reader.ReadLine(3, "4D");
  r.reader.ReadLine(4, "[Ending 2]");
  EXPECT_EQ(r.Cell(1, 1).Details().RepeatCount, 2);
  EXPECT_EQ(r.Cell(1, 1).Details().EndingGroup, 1);
  EXPECT_EQ(r.Cell(3, 1).Details().Ending, 1);
  EXPECT_EQ(r.Cell(3, 1).Details().EndingGroup, 1);
  EXPECT_EQ(r.Cell(3, 1).Details().EndingIndex, 1);
  const PendingMarks pending = r.reader.Pending();
  EXPECT_EQ(pending.Ending, 2);
  EXPECT_EQ(pending.EndingIndex, 2);
  EXPECT_EQ(pending.EndingGroupCount, 1);
}

}  // namespace
}  // namespace player
