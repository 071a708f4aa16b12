#pragma once
// The "&Sound" menu's immediate commands and the output-volume bar: port selection, a raw short
// message typed by the user, the controller reset, the General MIDI reset. Plain logic: the main
// window's controls are reached through SoundView.
#include <cstdint>
#include <functional>
#include <string>

#include "midi/MidiState.h"

namespace tz {
class Host;
}

namespace midi {

class DeviceSelection;

struct SoundView {
  std::function<void(const std::string&)> SetMidiInfo;  // portInfoLabel's text
  // Moves the volume bar volumeBar without running its change handler.
  std::function<void(int level)> SetVolumeLevel;
  std::function<int16_t()> PanelChannel;  // the channel panel's channel
};

inline constexpr const char* kNoOutputText =
    "No output device is selected.  Please select the soundcard or other output device before using "
    "this function.";
inline constexpr const char* kImmediatePrompt =
    "Input the 3 values necessary for the midi command, separated by spaces or commas.  Use 0 if no "
    "trailing value(s).  Prefix hex values with '&h'";
// General MIDI System On after its F0 (F0 7E 7F 09 01 F7 on the wire).
inline constexpr char kGMResetData[] = "\x7E\x7F\x09\x01\xF7";

inline constexpr const char* kResetQuestion =
    "Click 'Yes' to reset the controllers for *all* channels, or 'No' to reset only the controllers for "
    "the *current* channel";

// The volume word of a level 1..7 of volumeBar: the same volume in the low (left) and high
// (right) 16 bits. Levels outside 1..7 are taken as the nearest.
uint32_t VolumeWord(int level);

// The three values of a typed command; throws std::invalid_argument with the text after
// "Error: " for a fourth value, a value that does not fit 16 bits or a message that does not
// fit 32 bits.
struct ImmediateValues {
  int32_t status = 0, data1 = 0, data2 = 0;
};
ImmediateValues ParseImmediateCommand(const std::string& answer);

class SoundCommands {
 public:
  SoundCommands(State& s, tz::Host& host, SoundView view);

  bool OutputReady = false;  // the chosen port mode is not "All ports close"
  std::string LastMidiCommand;
  std::string GMResetData;  // 7E 7F 09 01 F7: General MIDI System On after its F0

  // "&Select midi ports...": `showModal` shows the device dialog modally and returns when it
  // is hidden; its tag, lists and mode are then applied.
  void SelectMidiPorts(DeviceSelection& dialog, const std::function<void()>& showModal);
  void SendImmediateCommand();    // "Send immediate &midi command..."
  void ResetControllers();        // "&Reset all midi controllers for current or all channels..."
  void SendGMReset();             // "Send &GM reset"
  void VolumeChanged(int level);  // volumeBar's change handler

 private:
  State& s_;
  tz::Host& host_;
  SoundView view_;
};

}  // namespace midi
