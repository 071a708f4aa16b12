// Reading a .frt file: the pictures, then from "[TOP STRING]" on the spots of every note.
#include "common/Host.h"
#include "common/TextUtil.h"
#include "maps/FretboardMap.h"
#include "maps/MapFile.h"

namespace maps {

namespace {

class FretMapReader {
 public:
  explicit FretMapReader(FretboardMap& map) : map_(map) {}

  void HandleLine(const std::string& line) { secondPart_ ? HandleSpotLine(line) : HandleHeadLine(line); }

 private:
  void HandleHeadLine(const std::string& line) {
    if (tz::EqualsNoCase(line, "[Pictures]")) return;
    if (tz::StartsWithNoCase(line, "[TOP STRING]")) {
      map_.FingerMap.emplace();
      left_ = right_ = top_ = bottom_ = -1;
      secondPart_ = true;
      return;
    }
    if (tz::StartsWithNoCase(line, "FRETBOARD="))
      return map_.fretboardPicture.SetPicture(LoadMapPicture(TextFrom(line, 11), map_.FretMapPath));
    if (tz::StartsWithNoCase(line, "LEFTFINGER="))
      map_.LeftFinger = LoadMapPicture(TextFrom(line, 12), map_.FretMapPath);
  }

  void HandleSpotLine(const std::string& line) {
    if (tz::StartsWithNoCase(line, "LEF")) return void(left_ = PositionValue(line, 6));
    if (tz::StartsWithNoCase(line, "RIG")) return void(right_ = PositionValue(line, 7));
    if (tz::StartsWithNoCase(line, "TOP")) return void(top_ = PositionValue(line, 5));
    if (tz::StartsWithNoCase(line, "BOT")) return void(bottom_ = PositionValue(line, 8));
    if (tz::StartsWithNoCase(line, "KEY")) StoreSpot(line);
  }

  void StoreSpot(const std::string& line) {
    const int note = NoteOfKeyLine(line);
    for (FingerSpot& slot : (*map_.FingerMap)[note].Slot) {
      if (slot.HoldsSpot()) continue;
      slot = FingerSpot{left_, right_, top_, bottom_};
      break;  // a seventh spot for one note is dropped
    }
    left_ = right_ = top_ = bottom_ = -1;
  }

  FretboardMap& map_;
  bool secondPart_ = false;
  int32_t left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
};

}  // namespace

void LoadFretMap(FretboardMap& map, tz::Host& host) {
  FretMapReader reader(map);
  ReadMapFile(map.FretMapPath, host, [&](const std::string& line) { reader.HandleLine(line); });
}

}  // namespace maps
