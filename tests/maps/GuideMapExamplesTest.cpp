// The map files the user guide shows load with no message, and each note lands where the guide
// says: a left-hand dulcimer spot has the hammer's right edge at its Right= value, a right-hand
// one its left edge at Left=, a finger its corner at Left= and Top=.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "GuideHtml.h"
#include "MapTestKit.h"
#include "common/ScriptedHost.h"
#include "maps/DulcimerMap.h"
#include "maps/FretboardMap.h"
#include "song/Notation.h"

namespace {

struct Placed {
  int note = 0;
  std::optional<int> left, right;
  int top = 0;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The position lines before each Key= line, as the guide's reader would fill them in.
std::vector<Placed> KeyLines(const std::vector<std::string>& lines) {
  std::vector<Placed> keys;
  Placed next;
  for (const auto& line : lines) {
    const auto value = [&](size_t from) { return std::stoi(line.substr(from)); };
    if (line.rfind("Left=", 0) == 0) next.left = value(5);
    if (line.rfind("Right=", 0) == 0) next.right = value(6);
    if (line.rfind("Top=", 0) == 0) next.top = value(4);
    if (line.rfind("Key=", 0) == 0) {
      next.note = song::ConvertNote2Int(song::ConvertNote(line.substr(4)));
      keys.push_back(next);
      next = {};
    }
  }
  return keys;
}

// Writes one plain picture for every picture line of the map.
void WritePictures(const maptest::ScratchFolder& dir, const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos && line.find(".png") != std::string::npos)
      dir.WritePicture(line.substr(eq + 1), 22, 34, Qt::darkRed);
  }
}

std::vector<std::vector<std::string>> GuideMaps(const std::string& pictureKey) {
  std::vector<std::vector<std::string>> maps;
  for (const auto& block : guide_html::PreBlocks(guide_html::ReadGuide()))
    if (block.cls == "map" && block.text.find(pictureKey) != std::string::npos) maps.push_back(Lines(block.text));
  return maps;
}

TEST(GuideMapExamples, TheDulcimerMapLoadsAndPlacesEachHammer) {
  const auto maps = GuideMaps("DULCIMER=");
  ASSERT_FALSE(maps.empty());
  for (const auto& lines : maps) {
    maptest::ScratchFolder dir;
    WritePictures(dir, lines);
    tz::ScriptedHost host;
    maps::DulcimerMap map;
    map.HDMapPath = dir.WriteLines("mine.dlc", lines);
    maps::LoadHDMap(map, host);
    EXPECT_TRUE(host.MessageTexts().empty()) << ::testing::PrintToString(host.MessageTexts());
    ASSERT_TRUE(map.HammerMap.has_value());
    const auto keys = KeyLines(lines);
    ASSERT_GE(keys.size(), 3u);
    std::set<int> hands;
    for (const Placed& key : keys) {
      SCOPED_TRACE("note " + std::to_string(key.note));
      std::optional<maps::HammerSpot> spot;
      for (const auto& s : (*map.HammerMap)[key.note].Slot)
        if (s.HoldsSpot() && s.Top == key.top) spot = s;
      ASSERT_TRUE(spot.has_value());
      hands.insert(spot->Hand);
      if (spot->Hand == 1) EXPECT_EQ(spot->Left, key.left.value_or(-100));
      else EXPECT_EQ(spot->Left + map.RightHammer.width(), key.right.value_or(-100));
    }
    EXPECT_EQ(hands, (std::set<int>{0, 1}));  // the example shows both hands
  }
}

TEST(GuideMapExamples, TheFretboardMapLoadsAndPlacesEachFinger) {
  const auto maps = GuideMaps("FRETBOARD=");
  ASSERT_FALSE(maps.empty());
  for (const auto& lines : maps) {
    maptest::ScratchFolder dir;
    WritePictures(dir, lines);
    tz::ScriptedHost host;
    maps::FretboardMap map;
    map.FretMapPath = dir.WriteLines("mine.frt", lines);
    maps::LoadFretMap(map, host);
    EXPECT_TRUE(host.MessageTexts().empty()) << ::testing::PrintToString(host.MessageTexts());
    ASSERT_TRUE(map.FingerMap.has_value());
    const auto keys = KeyLines(lines);
    ASSERT_GE(keys.size(), 2u);
    for (const Placed& key : keys) {
      SCOPED_TRACE("note " + std::to_string(key.note));
      bool found = false;
      for (const auto& s : (*map.FingerMap)[key.note].Slot) found |= s.Left == key.left && s.Top == key.top;
      EXPECT_TRUE(found);
    }
  }
}

}  // namespace
