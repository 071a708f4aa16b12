#pragma once
// Everything the main window shows of a sounding note: the keyboard, the staff, the dulcimer
// with its hammers and the fretboard with its fingers. One instance lives in the main window.
#include <cstdint>
#include <string>

#include "maps/DulcimerMap.h"
#include "maps/FretboardMap.h"
#include "maps/PictureBox.h"
#include "maps/Staff.h"

namespace tz {
class Host;
}

namespace maps {

struct InstrumentDisplays {
  PictureBox keyboardPicture;
  StaffChart Staff;
  DulcimerMap Dulcimer;
  FretboardMap Fretboard;
};

// Start-up: draws the keyboard and composes the staff from the chart and note pictures in the
// program's data folder (drawn afresh when a file is missing).
void PrepareDisplays(InstrumentDisplays& d);

// Marks or unmarks note Nr (OnOff 1 or 0) on the keyboard, the staff and, while the fretboard is
// shown, with fingers. Only paints: nothing here sends MIDI.
void ShowNote(InstrumentDisplays& d, int32_t Nr, int32_t OnOff);
// Hammers for note Nr, painted only while the dulcimer picture is loaded and shown.
void ShowHammerIfShown(InstrumentDisplays& d, int32_t Nr, int32_t OnOff, int16_t Bridge);

// Start-up loading of the maps: `settingsPath` is the value of FRETMAP / HDMAP (empty for the
// default map in the program folder). A missing file leaves a prompt on the picture instead.
void LoadStartupFretMap(FretboardMap& map, tz::Host& host, const std::string& settingsPath);
void LoadStartupHDMap(DulcimerMap& map, tz::Host& host, const std::string& settingsPath);

inline constexpr const char* kFretPromptText = "You can load a fretboard map here.";
inline constexpr const char* kHDPromptText = "You can load a hammered dulcimer map here.";

}  // namespace maps
