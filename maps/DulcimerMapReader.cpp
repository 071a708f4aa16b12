// Reading a .dlc file: pictures, the bridge list, bridge sections and the spots of their notes.
#include <array>
#include <cctype>

#include "common/Host.h"
#include "common/Rounding.h"
#include "common/TextUtil.h"
#include "maps/DulcimerMap.h"
#include "maps/MapFile.h"

namespace maps {

namespace {

// An empty image holder keeps its designed size of 300 twips, 20 pixels.
constexpr int kEmptyHolderWidth = 20;

class HDMapReader {
 public:
  explicit HDMapReader(DulcimerMap& map) : map_(map) {}

  void HandleLine(const std::string& line) {
    if (tz::EqualsNoCase(line, "[Pictures]")) return;
    if (tz::EqualsNoCase(line, "[BRIDGES]")) return CreateTable();
    if (tz::StartsWithNoCase(line, "DULCIMER="))
      return map_.dulcimerPicture.SetPicture(LoadMapPicture(TextFrom(line, 10), map_.HDMapPath));
    if (tz::StartsWithNoCase(line, "LEFTHAMMER="))
      return void(map_.LeftHammer = LoadMapPicture(TextFrom(line, 12), map_.HDMapPath));
    if (tz::StartsWithNoCase(line, "RIGHTHAMMER="))
      return void(map_.RightHammer = LoadMapPicture(TextFrom(line, 13), map_.HDMapPath));
    if (tz::StartsWithNoCase(line, "LEF")) return void(left_ = PositionValue(line, 6));
    if (tz::StartsWithNoCase(line, "RIG")) return void(right_ = PositionValue(line, 7));
    if (tz::StartsWithNoCase(line, "TOP")) return void(top_ = PositionValue(line, 5));
    if (tz::StartsWithNoCase(line, "BOT")) return void(bottom_ = PositionValue(line, 8));
    if (tz::StartsWithNoCase(line, "KEY")) return StoreSpot(line);
    if (std::isdigit(static_cast<unsigned char>(line[0]))) return DefineBridge(line);
    SelectSection(line);
  }

 private:
  void CreateTable() {
    map_.HammerMap.emplace();
    left_ = right_ = top_ = bottom_ = -1;
  }

  void DefineBridge(const std::string& line) {
    ++currentBridge_;
    if (currentBridge_ > kBridgeSlots) throw MapLineError("more than six bridges");
    const size_t eq = line.find('=');
    names_[currentBridge_ - 1] = eq == std::string::npos ? line : line.substr(eq + 1);
  }

  void SelectSection(const std::string& line) {
    std::string name;
    for (char c : line)
      if (c != '[' && c != ']') name += c;
    for (int k = 1; k <= kBridgeSlots; ++k) {
      if (!tz::EqualsNoCase(name, names_[k - 1])) continue;
      currentBridge_ = static_cast<int16_t>(k);
      hand_ = tz::FindNoCase(name, "Right") ? 1 : tz::FindNoCase(name, "Left") ? 0 : 2;
      return;
    }
  }

  void StoreSpot(const std::string& line) {
    const int note = KeyLineNote(line);
    // On left-hand and neither-hand bridges the RIG value places the hammer's right edge.
    if (hand_ == 0 || hand_ == 2) {
      const int width = map_.RightHammer.isNull() ? kEmptyHolderWidth : map_.RightHammer.width();
      left_ = tz::ToInt32(static_cast<double>(right_) - width);
    }
    right_ = -1;
    // The note's entry is looked up whatever the bridge, so a missing table or a note outside
    // 0..127 fails the line here, after the pending Left and Right have been worked out.
    if (!map_.HammerMap) throw MapLineError("KEY line before [BRIDGES]");
    if (note < 0 || note > 127) throw MapLineError("note number outside 0..127");
    HammerNote& entry = (*map_.HammerMap)[note];
    if (currentBridge_ >= 1 && currentBridge_ <= kBridgeSlots)
      entry.Slot[currentBridge_ - 1] = HammerSpot{hand_, left_, -1, top_, bottom_};
    left_ = right_ = top_ = bottom_ = -1;
  }

  DulcimerMap& map_;
  std::array<std::string, kBridgeSlots> names_{};
  int16_t currentBridge_ = 0;
  uint8_t hand_ = 0;
  int32_t left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
};

}  // namespace

void LoadHDMap(DulcimerMap& map, tz::Host& host) {
  HDMapReader reader(map);
  ReadMapFile(map.HDMapPath, host, [&](const std::string& line) { reader.HandleLine(line); });
}

}  // namespace maps
