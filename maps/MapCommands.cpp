#include "maps/MapCommands.h"

#include "common/IniFile.h"

namespace maps {

MapDialogRequest HDMapDialogRequest(const DulcimerMap& map) {
  return {"Load a hammered dulcimer map", "Hammered dulcimer mapping|*.dlc|All Files|*.*", "dlc", 6148, map.HDMapPath};
}

MapDialogRequest FretMapDialogRequest(const FretboardMap& map) {
  return {"Load a fretboard map", "Fretboard mapping|*.frt|All Files|*.*", "frt", 6148, map.FretMapPath};
}

void mnuHDSelect(DulcimerMap& map, tz::Host& host, const ChooseMapFile& choose, const std::string& settingsFile) {
  const std::string path = choose(HDMapDialogRequest(map));
  if (path.empty()) return;
  map.HDMapPath = path;
  tz::WriteIniValue("General", "HDMAP", path, settingsFile);
  LoadHDMap(map, host);
}

void mnuFretBoardSelect(FretboardMap& map, tz::Host& host, const ChooseMapFile& choose,
                        const std::string& settingsFile) {
  const std::string path = choose(FretMapDialogRequest(map));
  if (path.empty()) return;
  map.FretMapPath = path;
  tz::WriteIniValue("General", "FRETMAP", path, settingsFile);
  LoadFretMap(map, host);
}

}  // namespace maps
