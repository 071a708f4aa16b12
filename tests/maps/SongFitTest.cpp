// Fitting songs to a dulcimer map: small songs whose best digits were worked out by hand on small
// maps of known geometry, the search checked against trying every choice, the transposition,
// and the fitted lines and files read back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "common/ScriptedHost.h"
#include "maps/fit/HammerPath.h"
#include "maps/fit/KeyName.h"
#include "maps/fit/SongFit.h"
#include "song/SongReader.h"

namespace {

using maps::HammerPlaces;
using maps::SongShape;

// A map made directly: `hand` 0 left, 1 right, 2 neither; (x, y) where the hammer lands.
struct PlacesBuilder {
  HammerPlaces places;
  PlacesBuilder& Add(int note, int slot, int hand, double x, double y) {
    places.placesOfNote[note].push_back(static_cast<int>(places.places.size()));
    places.places.push_back({static_cast<int16_t>(slot), static_cast<uint8_t>(hand), x, y});
    return *this;
  }
};

song::SongLines Lines(const std::vector<std::string>& texts) {
  song::SongLines lines;
  for (const auto& t : texts) lines.push_back({t, 0});
  return lines;
}

std::vector<int> Digits(const maps::SongFit& fit) { return {fit.digits.begin(), fit.digits.end()}; }

constexpr SongShape kOneVoice{true, 1};
constexpr SongShape kTwoVoices{true, 2};

// C D E F on the left hammer's bridge 1 at x 0, G A B C+ on the right hammer's bridge 2 at x 50,
// 10 pixels a row; E also on bridge 2, far off. Each hammer takes its half: 30 + 30 pixels.
TEST(SongFit, ScaleSplitsBetweenTheHammersWhereEachHasItsHalf) {
  PlacesBuilder b;
  int row = 0;
  for (int n : {60, 62, 64, 65}) b.Add(n, 1, 0, 0, 10 * row++);
  row = 0;
  for (int n : {67, 69, 71, 72}) b.Add(n, 2, 1, 50, 10 * row++);
  b.Add(64, 2, 1, 50, -50);
  const auto fit = maps::FitSong(Lines({"4C", "D", "E", "F", "G", "A", "B", "C+"}), kOneVoice, b.places);
  EXPECT_EQ(fit.shift, 0);
  EXPECT_EQ(Digits(fit), (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2}));
  EXPECT_DOUBLE_EQ(fit.fitted.travel, 60);
  EXPECT_EQ(fit.fitted.alternating, 1u);
  // The song's digits as shown: C5 on bridge 2, the rest (digit 3, no such bridge) on their first.
  EXPECT_EQ(fit.written.struck, 8u);
  EXPECT_DOUBLE_EQ(fit.written.travel, 60);  // here that is the same choice
}

// G3 B3 D4 on the bass (left hammer, x 0), D4 G4 B4 right of the treble bridge (right hammer,
// x 40), B4 D5 G5 left of it (left hammer, x 80); rows 10 pixels apart. Worked out by hand: the
// left hammer climbs the bass, crosses to B4 (82.46) and goes on; the right strikes G4 alone:
// 122.46 in all, against 125.44 with D4 on the right or B4 on the right.
TEST(SongFit, ArpeggioAcrossBridges) {
  PlacesBuilder b;
  b.Add(55, 3, 0, 0, 0).Add(59, 3, 0, 0, 10).Add(62, 3, 0, 0, 20);
  b.Add(62, 2, 1, 40, 20).Add(67, 2, 1, 40, 30).Add(71, 2, 1, 40, 40);
  b.Add(71, 1, 0, 80, 40).Add(74, 1, 0, 80, 50).Add(79, 1, 0, 80, 60);
  const auto fit = maps::FitSong(Lines({"8G-", "B-", "D", "G", "B", "D+", "G+"}), kOneVoice, b.places);
  EXPECT_EQ(Digits(fit), (std::vector<int>{3, 3, 3, 2, 1, 1, 1}));
  EXPECT_NEAR(fit.fitted.travel, 20 + std::hypot(80, 20) + 20, 0.01);
}

// C5 and D5 each on both sides (left hammer x 0, right hammer x 30): the run alternates and no
// hammer moves at all. Either way round travels 0; the written digit of the first note decides.
TEST(SongFit, FastRunAlternatesTheHammers) {
  PlacesBuilder b;
  b.Add(72, 1, 0, 0, 0).Add(72, 2, 1, 30, 0).Add(74, 1, 0, 0, 10).Add(74, 2, 1, 30, 10);
  const auto fit = maps::FitSong(Lines({"16C+1", "D+", "C+", "D+", "C+", "D+", "C+", "D+"}), kOneVoice, b.places);
  EXPECT_EQ(Digits(fit), (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2}));
  EXPECT_EQ(fit.fitted.travel, 0);
  EXPECT_EQ(fit.fitted.alternating, 7u);
  EXPECT_EQ(fit.written.alternating, 1u);  // the song's digits: the first note left, every other right
}

// Every note on both sides, 10 pixels a semitone: one hammer a voice travels 50 + 50 pixels;
// crossing over costs more. A hammer strikes one note at a time: the notes of a line go to
// both hammers, and a unison to both sides.
TEST(SongFit, TwoVoicesInThirdsTakeAHammerEach) {
  PlacesBuilder b;
  for (int n = 60; n <= 69; ++n) b.Add(n, 1, 0, 0, 10 * (n - 60)).Add(n, 2, 1, 30, 10 * (n - 60));
  const auto fit = maps::FitSong(Lines({"4C1/4E2", "4D/4F", "4E/4G", "4F/4A"}), kTwoVoices, b.places);
  EXPECT_EQ(Digits(fit), (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2}));
  EXPECT_DOUBLE_EQ(fit.fitted.travel, 50 + 50);
  const auto unison = maps::FitSong(Lines({"4C1/4E2", "4E/4E"}), kTwoVoices, b.places);
  EXPECT_NE(unison.digits[2], unison.digits[3]);
}

TEST(SongFit, ANoteWithNoPlaceInAnyKeyKeepsItsToken) {
  PlacesBuilder b;
  for (int n = 55; n <= 80; ++n) b.Add(n, 2, 1, 0, n);
  const song::SongLines lines = Lines({"4C", "4D", "4C--", "2R"});
  const auto fit = maps::FitSong(lines, kOneVoice, b.places);
  EXPECT_EQ(fit.shift, 0);
  EXPECT_EQ(fit.notes, 3u);
  EXPECT_EQ(fit.placedAfter, 2u);
  const auto fitted = maps::ApplyFit(lines, kOneVoice, fit);
  EXPECT_EQ(fitted[0].text, "4C2");
  EXPECT_EQ(fitted[2].text, "4C--");
  EXPECT_EQ(fitted[3].text, "2R");
}

// The digit goes after the pitch as written; marks, durations and spellings stay. A token with no
// pitch text (4.. reads as C4) gets its pitch written, or the digit would join its duration.
TEST(SongFit, TokensKeepTheirMarksDurationsAndSpelling) {
  PlacesBuilder b;
  for (int n = 48; n <= 84; ++n) b.Add(n, 2, 1, 0, n);
  const song::SongLines lines = Lines({"Sb8.c#+", "Se16Db+3", "4..", "T8e-", "4F0", "2R"});
  const auto fit = maps::FitSong(lines, kOneVoice, b.places);
  ASSERT_EQ(fit.shift, 0);
  const auto fitted = maps::ApplyFit(lines, kOneVoice, fit);
  const std::vector<std::string> expected = {"Sb8.c#+2", "Se16Db+2", "4..C2", "T8e-2", "4F02", "2R"};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(fitted[i].text, expected[i]);
  const auto again = maps::FindSongNotes(fitted, kOneVoice);
  ASSERT_EQ(again.size(), fit.notes);
  for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].note, fit.songNotes[i].note);
}

// A drum's note names a drum, not a pitch: moving it would turn a kick into another drum. Voice
// 10 and the voices a song names as percussion keep their tokens and get no hammer; the tune
// moves. The drum's duration still carries on to the next field.
TEST(SongFit, DrumVoicesAreNeitherMovedNorGivenHammers) {
  PlacesBuilder b;
  for (int n = 62; n <= 80; ++n) b.Add(n, 2, 1, 0, n);  // C4 has no place: the song moves up
  struct Case {
    SongShape shape;
    std::vector<std::string> lines, fitted;
  };
  const Case cases[] = {
      {{true, 2, 4, 0b10}, {"4C/4C--", "D/F#--", "x/8C--"}, {"4D2/4C--", "E2/F#--", "x/8C--"}},
      {{true, 10, 4, 0},
       {"4C/x/x/x/x/x/x/x/x/8C--", "x/x/x/x/x/x/x/x/x/D", "4E/x/x/x/x/x/x/x/x/x"},
       {"4D2/x/x/x/x/x/x/x/x/8C--", "x/x/x/x/x/x/x/x/x/D", "4F#2/x/x/x/x/x/x/x/x/x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    const song::SongLines lines = Lines(c.lines);
    const auto fit = maps::FitSong(lines, c.shape, b.places);
    EXPECT_EQ(fit.shift, 2);
    EXPECT_EQ(fit.notes, 2u);  // the tune's notes only
    const auto fitted = maps::ApplyFit(lines, c.shape, fit);
    ASSERT_EQ(fitted.size(), c.fitted.size());
    for (size_t i = 0; i < fitted.size(); ++i) EXPECT_EQ(fitted[i].text, c.fitted[i]);
  }
}

TEST(SongFit, ASongThatAlreadyFitsStaysAsItIs) {
  PlacesBuilder b;
  int row = 0;
  for (int n : {60, 62, 64, 65}) b.Add(n, 1, 0, 0, 10 * row++);
  row = 0;
  for (int n : {67, 69, 71, 72}) b.Add(n, 2, 1, 50, 10 * row++);
  const song::SongLines lines =
      Lines({"[Key sig=C]", "4C1", "8D1", "E1", "F1", "[Tempo=1/4=90]", "G2", "A2", "B2", "C+2"});
  const auto fit = maps::FitSong(lines, kOneVoice, b.places);
  EXPECT_EQ(fit.shift, 0);
  EXPECT_EQ(fit.digitsChanged, 0u);
  EXPECT_EQ(fit.placedBefore, fit.notes);
  const auto fitted = maps::ApplyFit(lines, kOneVoice, fit);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(fitted[i].text, lines[i].text);
}

// The map of a dulcimer in D: the notes of D major from D4 to D5 only.
HammerPlaces DMajorPlaces() {
  PlacesBuilder b;
  int row = 0;
  for (int n : {62, 64, 66, 67, 69, 71, 73, 74}) b.Add(n, 2, 1, 0, 10 * row++);
  return b.places;
}

TEST(SongFit, TransposesToTheKeyTheMapHas) {
  const HammerPlaces places = DMajorPlaces();
  // E-flat major: a semitone down gives D major, a shift of +11 would too but is further.
  const song::SongLines lines = Lines({"[Key sig=Eb]", "4Eb", "F", "G", "Ab", "Bb", "C+", "D+", "Eb+"});
  const auto fit = maps::FitSong(lines, kOneVoice, places);
  EXPECT_EQ(fit.shift, -1);
  EXPECT_EQ(fit.placedBefore, 2u);  // G and D+
  EXPECT_EQ(fit.placedAfter, 8u);
  EXPECT_EQ(fit.keyBefore, "Eb");
  EXPECT_EQ(fit.keyAfter, "D");
  EXPECT_FALSE(fit.keyJudged);
  const auto fitted = maps::ApplyFit(lines, kOneVoice, fit);
  EXPECT_EQ(fitted[0].text, "[Key sig=D]");
  EXPECT_EQ(fitted[1].text, "4D2");
  EXPECT_EQ(fitted[2].text, "E2");
  EXPECT_EQ(fitted[7].text, "C#+2");

  struct Case {
    std::vector<std::string> song;
    int shift;
  };
  const Case cases[] = {
      {{"4D", "E", "F#"}, 0},    // fits: stays
      {{"4C#", "D#", "F"}, 1},   // up a semitone: D E F#
      {{"4F", "G#"}, -1},        // down (E G) and up (F# A) a semitone both fit: down is taken
      {{"4E", "F#", "G#"}, -2},  // E major, partly in D: two down
      {{"4Eb", "4C----"}, 1},    // down would move C0 below what a token writes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.song[0]);
    EXPECT_EQ(maps::FitSong(Lines(c.song), kOneVoice, places).shift, c.shift);
  }
}

TEST(SongFit, KeyNamesMoveAndSpellAsTheirSignature) {
  struct Case {
    const char* key;
    int shift;
    const char* moved;
  };
  const Case cases[] = {{"Eb", -1, "D"},     {"D", 1, "Eb"},  {"Em", 1, "Fm"},      {"Bm", 1, "Cm"},
                        {"Ador", 2, "Bdor"}, {"G", -1, "F#"}, {"Dmix", 1, "Ebmix"}, {"F#m", -12, "F#m"},
                        {"Hp", 3, "Hp"},     {"C", 1, "Db"}};
  for (const Case& c : cases) EXPECT_EQ(maps::TransposeKeyText(c.key, c.shift), c.moved) << c.key;
  std::array<int, 12> counts{};
  for (int pc : {2, 4, 6, 7, 9, 11, 1, 2}) ++counts[pc];  // D major's notes
  EXPECT_EQ(maps::KeyText(maps::JudgeMajorKey(counts, 2)), "D");
}

// The search against every choice tried: random short tunes on random maps with each note on one
// to three bridges of either hand or of none.
TEST(SongFit, SearchFindsTheLeastTravelOfEveryChoice) {
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    PlacesBuilder b;
    for (int n = 60; n < 66; ++n) {
      const int count = 1 + static_cast<int>(rng() % 3);
      for (int k = 1; k <= count; ++k)
        b.Add(n, k, static_cast<int>(rng() % 3), static_cast<double>(rng() % 100), static_cast<double>(rng() % 100));
    }
    std::vector<maps::StrikeNote> notes;
    const int length = 2 + static_cast<int>(rng() % 5);
    for (int i = 0; i < length; ++i) notes.push_back({static_cast<int16_t>(60 + rng() % 6), 3, false});
    const auto chosen = maps::MeasureStrikes(maps::ChooseStrikes(notes, b.places), b.places);

    // Every place and hammer for every note.
    double best = 1e300;
    std::vector<maps::Strike> trial(notes.size());
    std::function<void(size_t)> tryFrom = [&](size_t i) {
      if (i == notes.size()) return void(best = std::min(best, maps::MeasureStrikes(trial, b.places).travel));
      for (int p : b.places.placesOfNote[notes[i].note])
        for (maps::Hammer h : {maps::Hammer::Left, maps::Hammer::Right}) {
          const int hand = b.places.places[p].hand;
          if ((hand == 0 && h != maps::Hammer::Left) || (hand == 1 && h != maps::Hammer::Right)) continue;
          trial[i] = {p, h};
          tryFrom(i + 1);
        }
    };
    tryFrom(0);
    EXPECT_NEAR(chosen.travel, best, 0.05 * notes.size()) << "round " << round;
    EXPECT_EQ(chosen.struck, notes.size());
  }
}

TEST(SongFit, MonoDurDisplayLinesAndTheirFileRoundTrip) {
  PlacesBuilder b;
  for (int n = 60; n <= 72; ++n) b.Add(n, 1, 0, 0, 10 * (n - 60)).Add(n, 2, 1, 30, 10 * (n - 60));
  const std::string file = "NAME=Chords\r\nPACE=100\r\n[NOTES]\r\n; the first chord\r\n4C3/E/G\r\n8.D3/F\r\nC+";
  tz::ScriptedHost host;
  const auto song = song::ReadSongText(file, "chords.hds", {}, host);
  ASSERT_EQ(song.Lines.size(), 3u);
  const SongShape shape{false, 3, 4};
  const auto fit = maps::FitSong(song.Lines, shape, b.places);
  EXPECT_EQ(fit.notes, 6u);
  EXPECT_EQ(fit.placedAfter, 6u);
  const auto fitted = maps::ApplyFit(song.Lines, shape, fit);
  const std::string text = maps::ApplyFitToText(file, shape, fitted);
  EXPECT_NE(text.find("; the first chord\r\n"), std::string::npos);
  const auto again = song::ReadSongText(text, "chords.hds", {}, host);
  ASSERT_EQ(again.Lines.size(), fitted.size());
  for (size_t i = 0; i < fitted.size(); ++i) {
    EXPECT_EQ(again.Lines[i].text, fitted[i].text);
    EXPECT_EQ(again.Lines[i].number, song.Lines[i].number);  // the durations stay
  }
  EXPECT_TRUE(host.shown.empty());
  // The two notes of a chord go to both hammers.
  EXPECT_NE(fit.digits[0], fit.digits[1]);
}

TEST(SongFit, PolyDurFileKeepsItsHeaderAndComments) {
  const HammerPlaces places = DMajorPlaces();
  const std::string file =
      "NAME=Eb\r\nPOLYDUR=TRUE\r\nPOLYPHONY=2\r\n[NOTES]\r\n[Key sig=Eb]\r\n; bar 1\r\n4Eb/x\r\nSb8F/4G\r\nSe8Ab3/x";
  tz::ScriptedHost host;
  const auto song = song::ReadSongText(file, "eb.hds", {}, host);
  const auto fit = maps::FitSong(song.Lines, kTwoVoices, places);
  const auto fitted = maps::ApplyFit(song.Lines, kTwoVoices, fit);
  EXPECT_EQ(maps::ApplyFitToText(file, kTwoVoices, fitted),
            "NAME=Eb\r\nPOLYDUR=TRUE\r\nPOLYPHONY=2\r\n[NOTES]\r\n[Key sig=D]\r\n; bar 1\r\n4D2/x\r\nSb8E2/4F#2\r\n"
            "Se8G2/x");
}

}  // namespace

namespace {

TEST(SongFitSummary, SaysTheShiftTheKeysAndThePlacesInWords) {
  maps::SongFit fit;
  fit.notes = 89, fit.placedBefore = 78, fit.placedAfter = 88, fit.digitsChanged = 85;
  fit.keyBefore = fit.keyAfter = "D";
  struct Case {
    int shift;
    const char* after;
    bool judged;
    const char* line;
  };
  const Case cases[] = {
      {0, "D", false, "Transposition: none, the song stays in its key D.\r\n"},
      {12, "D", false, "Transposition: up an octave, the song stays in its key D.\r\n"},
      {-1, "Db", false, "Transposition: down 1 semitone, from key D to key Db.\r\n"},
      {2, "E", true, "Transposition: up 2 semitones, from key D (judged from the notes) to key E.\r\n"},
  };
  for (const Case& c : cases) {
    fit.shift = c.shift, fit.keyAfter = c.after, fit.keyJudged = c.judged;
    const std::string text = maps::FitSummaryText(fit, "15-14B.dlc");
    EXPECT_EQ(text.rfind("The song on the map 15-14B.dlc:\r\n", 0), 0u);
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
    EXPECT_NE(text.find("Notes with a place on the map: 78 of 89 before, 88 of 89 after.\r\n"), std::string::npos);
    EXPECT_NE(text.find("Bridge digits: 85 of 89 notes get another bridge.\r\n"), std::string::npos);
  }
}

}  // namespace
