#pragma once
// The File menu's two map commands: pick a map file, remember it in the settings at once, load it.
#include <functional>
#include <string>

#include "maps/DulcimerMap.h"
#include "maps/FretboardMap.h"

namespace tz {
class Host;
}

namespace maps {

// What the open-file dialog is asked to show for each command.
struct MapDialogRequest {
  std::string title;
  std::string filter;  // pairs separated by "|"
  std::string defaultExt;
  int flags = 6148;         // hide read-only, path and file must exist
  std::string initialFile;  // the current map's path
};

// Shows the dialog and returns the chosen path, "" when the user cancels.
using ChooseMapFile = std::function<std::string(const MapDialogRequest&)>;

MapDialogRequest HDMapDialogRequest(const DulcimerMap& map);
MapDialogRequest FretMapDialogRequest(const FretboardMap& map);

// "Select hammered &dulcimer mapping...": writes HDMAP in section "General" of `settingsFile`.
void mnuHDSelect(DulcimerMap& map, tz::Host& host, const ChooseMapFile& choose, const std::string& settingsFile);
// "Select &fretboard mapping...": writes FRETMAP in section "General" of `settingsFile`.
void mnuFretBoardSelect(FretboardMap& map, tz::Host& host, const ChooseMapFile& choose,
                        const std::string& settingsFile);

}  // namespace maps
