// The table of decoded note fields: every text finds its own token, whatever its length and
// however many there are; and the reading pass gives with it what decoding each field gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/MidiState.h"
#include "player/EventGrid.h"
#include "player/LineReader.h"
#include "player/NoteTokenCache.h"

namespace player {
namespace {

NoteTokenCache::Token TokenNumbered(int n) {
  NoteTokenCache::Token t;
  t.Note = static_cast<int16_t>(n);
  return t;
}

TEST(NoteTokenCacheTest, TextsThatShareBytesFindTheirOwnToken) {
  // Lengths 1 to 16 around the key's word boundaries, texts that differ in one byte only,
  // texts that are the start or the end of another.
  const std::vector<std::string> texts = {"C",
                                          "4",
                                          "4C",
                                          "C4",
                                          "4C+",
                                          "4C-",
                                          "16A#",
                                          "16A#+",
                                          "Sb4C",
                                          "Sb4C+",
                                          "SbT16Eb",
                                          "SbT16Eb-",
                                          "SbT16Eb-2",
                                          "SeT16Eb-2",
                                          "Lb4..C#++",
                                          "Lb4..C#+++",
                                          "Le32..D++",
                                          "ABCDEFGHIJKLMNOP",
                                          "ABCDEFGHIJKLMNOQ",
                                          "BBCDEFGHIJKLMNOP",
                                          "ABCDEFGH",
                                          "ABCDEFGI"};
  NoteTokenCache cache;
  for (size_t i = 0; i < texts.size(); ++i) cache.Add(texts[i], TokenNumbered(static_cast<int>(i)));
  for (size_t i = 0; i < texts.size(); ++i) {
    const NoteTokenCache::Token* t = cache.Find(texts[i]);
    ASSERT_NE(t, nullptr) << texts[i];
    EXPECT_EQ(t->Note, static_cast<int>(i)) << texts[i];
  }
  EXPECT_EQ(cache.Size(), texts.size());
  EXPECT_EQ(cache.Find("4C++"), nullptr);
  EXPECT_EQ(cache.Find("16A"), nullptr);
}

TEST(NoteTokenCacheTest, KeepsThousandsOfTextsButNoEmptyOrLongOne) {
  NoteTokenCache cache;
  for (int n = 0; n < 5000; ++n) cache.Add(std::to_string(n) + "C", TokenNumbered(n));
  for (int n = 0; n < 5000; ++n) {
    const NoteTokenCache::Token* t = cache.Find(std::to_string(n) + "C");
    ASSERT_NE(t, nullptr) << n;
    EXPECT_EQ(t->Note, n);
  }
  cache.Add("", TokenNumbered(1));
  cache.Add("SbT16..A#+++++++9", TokenNumbered(2));  // 17 characters
  EXPECT_EQ(cache.Find(""), nullptr);
  EXPECT_EQ(cache.Find("SbT16..A#+++++++9"), nullptr);
  // A second Add of a text keeps the first token.
  cache.Add("7C", TokenNumbered(99));
  EXPECT_EQ(cache.Find("7C")->Note, 7);
}

// A passage read twice over by one reader: the second time every field is found in the table,
// so each cell must read as it did the first time. Each passage ends as the reader began (a
// quarter, 100 a minute, no mark open), so both times start alike.
struct Pass {
  explicit Pass(int voices)
      : grid(200, voices),
        reader((state.ChannelCount = static_cast<int16_t>(voices), state), grid, true, 1.0f, 2.4, 4) {
    reader.onVoiceError = [](const std::exception&) { return true; };
  }
  midi::State state;
  EventGrid grid;
  LineReader reader;
};

TEST(NoteTokenCacheTest, FieldsFoundInTheTableReadAsDecodedOnes) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      // A token without a duration takes the one before, also when that came from a failing token
      // ("2" sets the duration, then fails for want of a pitch).
      {"carried duration", {"C/4E", "8C/E", "2/C", "C/x", "T8.D/R", "C/R", "4R/R"}},
      // A rest keeps the bridge of the note before it; a note without a digit takes its usual one.
      {"bridges", {"4C2/4G+", "4R/4R", "4D/4A7", "4R/4R", "4C2/R"}},
      // The same token after a tempo change lasts as the new tempo says.
      {"tempo", {"4C/4C", "[Tempo=1/4=50]", "4C/4C", "[Tempo=1/8=300]", "C/C", "[Tempo=1/4=100]"}},
      // Marks, counted each time they are read; a slur's notes take the slurred velocity.
      {"marks", {"Sb8C/Lb8E", "8D/8F", "Se8C/Le8E", "4C/4E"}},
      // A note value of 0: a run-time error every time, never a length.
      {"zero value", {"4C/4C", "0C/4D", "C/D", "0C/4D", "4C/4C"}},
  };
  for (const auto& c : cases) {
    Pass p(2);
    for (int round = 0; round < 2; ++round)
      for (size_t i = 0; i < c.lines.size(); ++i) ASSERT_TRUE(p.reader.ReadLine(static_cast<int>(i), c.lines[i]));
    const int rows = p.grid.RowsUsed() / 2;
    for (int r = 1; r <= rows; ++r) {
      for (int v = 1; v <= 2; ++v) {
        const SongEvent& first = p.grid.Cell(r, v);
        const SongEvent& again = p.grid.Cell(r + rows, v);
        const std::string where = std::string(c.name) + " row " + std::to_string(r) + " voice " + std::to_string(v);
        EXPECT_EQ(again.Note, first.Note) << where;
        EXPECT_EQ(again.Duration, first.Duration) << where;
        EXPECT_EQ(again.Bridge, first.Bridge) << where;
        EXPECT_EQ(again.Mark, first.Mark) << where;
        EXPECT_EQ(again.Velocity, first.Velocity) << where;
      }
    }
  }
}

TEST(NoteTokenCacheTest, ReadingGivesTheWrittenValues) {
  // At 2.4 s a whole note. "C" is in the table after the first line; "2" has no pitch, fails and
  // leaves its duration to the field after it.
  Pass p(2);
  for (const char* line : {"C/4E", "8C/E", "2/C", "C/x", "4R/4D7", "4R/R"}) ASSERT_TRUE(p.reader.ReadLine(0, line));
  EXPECT_EQ(p.grid.Cell(1, 1).Duration, 600);
  EXPECT_EQ(p.grid.Cell(2, 2).Duration, 300);
  EXPECT_EQ(p.grid.Cell(3, 1).Note, kNothing);
  EXPECT_EQ(p.grid.Cell(3, 2).Duration, 1200);
  EXPECT_EQ(p.grid.Cell(4, 1).Duration, 1200);
  EXPECT_EQ(p.grid.Cell(5, 2).Bridge, 7);
  EXPECT_EQ(p.grid.Cell(6, 1).Bridge, 7);  // a rest keeps the bridge of the field before
  EXPECT_EQ(p.grid.Cell(6, 1).Note, kRest);

  // "8D" found in the table on the second line sets the duration that "E", decoded anew on the
  // third, takes.
  Pass q(2);
  for (const char* line : {"8D/4C", "8D/x", "E/x"}) ASSERT_TRUE(q.reader.ReadLine(0, line));
  EXPECT_EQ(q.grid.Cell(3, 1).Duration, 300);
}

}  // namespace
}  // namespace player
