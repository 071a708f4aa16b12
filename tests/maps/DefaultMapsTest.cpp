// The default maps shipped in assets/ load without a question and give every note of the
// instruments' tuning tables its spots, inside their pictures.
#include <gtest/gtest.h>

#include "common/ScriptedHost.h"
#include "maps/DulcimerMap.h"
#include "maps/FretboardMap.h"

namespace {

const std::string kAssets = std::string(TZ_SOURCE_DIR) + "/assets/";

bool Inside(const QImage& picture, const QImage& stamp, int left, int top) {
  return left >= 0 && top >= 0 && left + stamp.width() <= picture.width() && top + stamp.height() <= picture.height();
}

TEST(DefaultMaps, DulcimerHasEverySpotOfTheTuningTable) {
  struct Row {
    int left, right, bass;
  };
  const Row rows[15] = {{63, 56, -1}, {64, 57, 50}, {66, 59, 52}, {68, 61, 54}, {69, 62, 55},
                        {71, 64, 57}, {73, 66, 59}, {74, 67, 60}, {76, 69, 62}, {78, 71, 64},
                        {79, 72, 65}, {81, 74, 67}, {83, 76, 69}, {84, 77, 70}, {86, 79, 72}};
  tz::ScriptedHost host;
  maps::DulcimerMap map;
  map.HDMapPath = kAssets + "15-14B.dlc";
  maps::LoadHDMap(map, host);
  EXPECT_TRUE(host.shown.empty());
  ASSERT_TRUE(map.HammerMap);
  ASSERT_FALSE(map.LeftHammer.isNull());
  ASSERT_EQ(map.LeftHammer.size(), map.RightHammer.size());
  const QImage& picture = map.dulcimerPicture.Picture();
  int lastTop[3] = {1 << 20, 1 << 20, 1 << 20};
  int spots = 0;
  for (int r = 0; r < 15; ++r) {
    const int notes[3] = {rows[r].left, rows[r].right, rows[r].bass};
    for (int slot = 1; slot <= 3; ++slot) {
      if (notes[slot - 1] < 0) continue;
      SCOPED_TRACE("row " + std::to_string(r + 1) + " slot " + std::to_string(slot));
      const maps::HammerSpot& s = (*map.HammerMap)[notes[slot - 1]].Slot[slot - 1];
      ASSERT_TRUE(s.HoldsSpot());
      EXPECT_EQ(s.Hand, slot == 2 ? 1 : 0);
      EXPECT_TRUE(Inside(picture, map.LeftHammer, s.Left, s.Top));
      EXPECT_LT(s.Top, lastTop[slot - 1]);  // row 1 nearest the player, at the bottom
      lastTop[slot - 1] = s.Top;
      ++spots;
    }
  }
  EXPECT_EQ(spots, 44);
  // Left of the treble bridge, right of it, left of the bass bridge: in that order across a row.
  const auto& e4 = (*map.HammerMap)[64].Slot;  // row 2 left, row 6 right, row 10 bass
  EXPECT_TRUE(e4[0].HoldsSpot() && e4[1].HoldsSpot() && e4[2].HoldsSpot());
  EXPECT_LT((*map.HammerMap)[71].Slot[0].Left, (*map.HammerMap)[64].Slot[1].Left);  // row 6
  EXPECT_LT((*map.HammerMap)[64].Slot[1].Left, (*map.HammerMap)[57].Slot[2].Left);
}

TEST(DefaultMaps, GuitarHasAFingerOnEveryStringThatCanPlayTheNote) {
  const int open[6] = {64, 59, 55, 50, 45, 40};  // top string first
  tz::ScriptedHost host;
  maps::FretboardMap map;
  map.FretMapPath = kAssets + "Guitar.frt";
  maps::LoadFretMap(map, host);
  EXPECT_TRUE(host.shown.empty());
  ASSERT_TRUE(map.FingerMap);
  ASSERT_FALSE(map.LeftFinger.isNull());
  const QImage& picture = map.fretboardPicture.Picture();
  for (int note = 0; note <= 127; ++note) {
    SCOPED_TRACE(note);
    std::vector<int> strings;
    for (int s = 0; s < 6; ++s)
      if (note - open[s] >= 0 && note - open[s] <= 19) strings.push_back(s);
    const auto& spotsOf = (*map.FingerMap)[note].Slot;
    for (size_t i = 0; i < spotsOf.size(); ++i) {
      ASSERT_EQ(spotsOf[i].HoldsSpot(), i < strings.size());
      if (i >= strings.size()) continue;
      EXPECT_TRUE(Inside(picture, map.LeftFinger, spotsOf[i].Left, spotsOf[i].Top));
      if (i > 0) EXPECT_GT(spotsOf[i].Top, spotsOf[i - 1].Top);  // lower strings further down
    }
  }
}

}  // namespace
