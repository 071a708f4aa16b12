#pragma once
// The channel panel's logic (fields, steppers, channel stepping) and the performance commands of
// the "&Sound" and "&Settings" menus: default dynamic, slur velocity factor, note OFF/ON delay
// and the three switches. Plain C++: the widgets show the texts, captions and checks held here.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "midi/MidiState.h"

namespace tz {
class Host;
}
namespace midi {
struct WindowSettings;
}

namespace app {

inline constexpr std::array<const char*, 6> kDynNames = {"Pianissimo (pp)",  "Piano (p)", "Mezzo-piano (mp)",
                                                         "Mezzo-forte (mf)", "Forte (f)", "Fortissimo (ff)"};
inline constexpr std::array<const char*, 6> kDynShort = {"pp", "p", "mp", "mf", "f", "ff"};
inline constexpr std::array<const char*, 3> kFieldLabels = {"&Inst:", "&Note On vel:", "&Off vel:"};
inline constexpr std::array<const char*, 3> kFieldTips = {"Select an instrument from 1-128 (see readme)",
                                                          "How hard each note is pressed, higher #=harder",
                                                          "How quickly each note is released, higher #=quicker"};
inline constexpr std::array<const char*, 3> kFieldRangeTexts = {
    "Instrument range is 1-128.", "Note ON velocity range is 1-127.", "Note OFF velocity range is 1-127."};
inline constexpr const char* kFrameTip = "Channels > 1 only used in PolyDur songs";
extern const char* const kSlurPrompt;
extern const char* const kNoteOffDelayPrompt;

class PerformanceSettings {
 public:
  PerformanceSettings(midi::State& s, tz::Host& host);

  // --- the channel panel ---
  std::array<std::string, 3> Text{"1", "90", "64"};  // valueFields(0..2), as typed
  int PanelChannel = 0;                              // the panel's channel (its tag)
  std::string FrameTag() const { return std::to_string(PanelChannel); }
  std::string FrameCaption() const;
  // Called whenever the texts or the caption change from here (the widget repaints).
  std::function<void()> OnPanelChanged;

  // Key press in valueFields(i) with its character code; false (and the code set to 0) when swallowed.
  bool KeyPress(int index, int& keyAscii);
  // A text pasted or dropped into a field: taken only when typing it would have put each of its
  // characters there (digits only), so no path brings in what the keys swallow.
  static bool InsertedTextPasses(const std::string& text);
  static bool KeyPassesThrough(int keyAscii);  // Backspace and the digits
  void EnterField(int index);                  // Enter, or leaving the field
  void StepperChanged(int index, int value);   // steppers(i): -1 upper arrow, 1 lower arrow
  void MouseDown(int button);                  // 1 left, 2 right
  void ShowChannel(int channel);               // fills the fields from the table

  // --- menus ---
  std::array<bool, 6> DynChecked{};
  std::string DynCaption(int i) const;  // mnuDyn(i): name, a tab, the factor
  std::string DynamicCaption() const;   // mnuDynamic
  void DefaultDynamicCommand(int i);    // mnuDyn(i)
  std::string SlurFactorCaption() const;
  void SlurFactorCommand();
  std::string NoteOffDelayCaption() const;
  void NoteOffDelayCommand();

  bool ResetAllChecked = true;         // mnuSettingsResetAll
  bool MisMatchIgnoreChecked = false;  // mnuMisMatchIgnore
  bool DisplayStats = false;           // mnuDisplayStats
  void ToggleResetAll() { ResetAllChecked = !ResetAllChecked; }
  void ToggleMisMatchIgnore() { MisMatchIgnoreChecked = !MisMatchIgnoreChecked; }
  void ToggleDisplayStats() { DisplayStats = !DisplayStats; }

  // Start-up, after the settings were read: the panel on channel 0, the default dynamic, checks.
  void ApplyStartup(const midi::WindowSettings& w);
  // The switches as the settings file stores them.
  void StoreSwitches(midi::WindowSettings& w) const;

 private:
  void Changed() {
    if (OnPanelChanged) OnPanelChanged();
  }
  void RecomputeSlurred();

  midi::State& s_;
  tz::Host& host_;
};

}  // namespace app
