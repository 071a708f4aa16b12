// The MIDI import writes note lengths in whole numbers of units. Its values must be the ones the
// ABC importer's exact-fraction writer gives for the same length, for every division a file
// may have (the units per whole note are chosen from it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "song/abc/DurationText.h"
#include "song/midi/WrittenValues.h"

namespace {

std::vector<std::string> Texts(const smf::TiedValues& tied) {
  std::vector<std::string> texts;
  for (size_t i = 0; i < tied.count; ++i) {
    std::string text;
    tied.values[i].AppendTo(text);
    texts.push_back(text);
  }
  return texts;
}

TEST(MidiWrittenValues, AgreeWithTheExactFractionWriterForEveryDivision) {
  // Ticks per quarter: a notation program's, abc2midi's, odd ones, an SMPTE one, the largest.
  for (const uint64_t perQuarter : {96u, 120u, 480u, 384u, 1000u, 7u, 25u * 40u, 7650u, 32767u}) {
    const smf::NoteUnits units(4 * perQuarter);
    ASSERT_EQ(units.perWhole % smf::NoteUnits::kValueGrid, 0);
    ASSERT_EQ(units.perWhole, units.perTick * static_cast<int64_t>(4 * perQuarter));
    smf::WrittenValues values(units);
    // Every length of up to two whole notes in ticks (for fine divisions: a spread of them),
    // every multiple of the finest note value up to three whole notes.
    std::vector<smf::NoteTime> lengths;
    const uint64_t step = perQuarter > 500 ? 37 : 1;
    for (uint64_t t = 1; t <= 8 * perQuarter; t += step) lengths.push_back(units.AtTick(t));
    for (int64_t k = 1; k <= 3 * smf::NoteUnits::kValueGrid; ++k) lengths.push_back(units.Of(k, 768));
    // Long lengths take the most pieces a length may have, and end with the nearest value.
    for (int64_t k = 1; k <= 40; ++k) lengths.push_back(units.Of(k, 1) + units.AtTick(1));
    for (const smf::NoteTime length : lengths) {
      const abc::DurationPieces expected = abc::DurationTexts(abc::Fraction(length, units.perWhole));
      const smf::TiedValues& got = values.Tied(length);
      SCOPED_TRACE(std::to_string(perQuarter) + " a quarter, length " + std::to_string(length) + "/" +
                   std::to_string(units.perWhole));
      ASSERT_EQ(Texts(got), expected.texts);
      ASSERT_EQ(got.exact, expected.exact);
      // Each value but the last has its own length, and they never pass the length asked for.
      smf::NoteTime sum = 0;
      for (size_t i = 0; i + 1 < got.count; ++i) sum += got.lengths[i];
      ASSERT_LT(sum, length);
    }
  }
}

TEST(MidiWrittenValues, SingleValuesAndTheirText) {
  const smf::NoteUnits units(4 * 480);
  const smf::WrittenValues values(units);
  struct Case {
    int64_t num, den;
    const char* text;  // nullptr: no single value
  };
  const Case cases[] = {{1, 4, "4"},    {3, 8, "4."},  {7, 16, "4.."}, {1, 6, "T4"},    {7, 4, "1.."},
                        {1, 96, "T64"}, {1, 20, "20"}, {1, 5, "5"},    {5, 8, nullptr}, {2, 1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.num) + "/" + std::to_string(c.den));
    const auto got = values.Single(units.perWhole * c.num / c.den);
    if (!c.text) {
      EXPECT_FALSE(got.has_value());
      continue;
    }
    ASSERT_TRUE(got.has_value());
    std::string text;
    got->AppendTo(text);
    EXPECT_EQ(text, c.text);
  }
}

}  // namespace
