#pragma once
// The settings file Application.ini: what start-up reads and applies, what shut-down writes, in
// their fixed orders. Values that are missing, unreadable or out of range give the defaults.
#include <cstdint>
#include <string>

#include "midi/DeviceSelection.h"
#include "midi/MidiState.h"
#include "midi/SynthOptions.h"

namespace tz {
class Host;
class IniDocument;
}  // namespace tz

namespace midi {

// Settings that belong to the main window rather than to the shared MIDI state.
struct WindowSettings {
  bool ResetAllControllers = true;  // check of "&Reset all midi controllers before playing .hds files"
  bool IgnoreNestErrors = false;    // check of "&Ignore slur/tie/legato count mismatches"
  std::string FRETMAP;              // fretboard map to load at start (default filled in)
  std::string HDMAP;                // dulcimer map to load at start (default filled in)
  bool KeepMidiDrums = true;        // check of "&Keep the drums of MIDI files (channel 10)"
};

// The shortest decimal text that reads back as the same single-precision value ("0.75", "1.13").
std::string SingleText(float value);

// The slurred velocity of a plain one: velocity x factor in single precision, halves to even,
// limited to 0..127. Throws tz::OverflowError when the product does not fit 16 bits, so a factor
// that large can be refused.
int16_t SlurredVelocity(int16_t velocity, float factor);

// Default map paths: Guitar.frt and 15-14B.dlc in the program's data folder.
std::string DefaultFretMap();
std::string DefaultHDMap();

// Reads the start-up keys in their order, letting pending events run after each read, and applies
// them to `s` (slur factor, channel table with slurred columns, dynamics, delay, volume, click
// direction) and to `w`. `host` may be null.
void ReadStartupSettings(midi::State& s, WindowSettings& w, const std::string& fileName, tz::Host* host);
// The same from a document already in memory.
void ReadStartupSettings(midi::State& s, WindowSettings& w, const tz::IniDocument& doc, tz::Host* host);

// The built-in synthesizer's buffering, keys "SynthPeriodSize" (frames, 64..8192) and
// "SynthPeriods" (2..64) of section "Midi"; a missing or unusable value keeps the default. Read
// before the synthesizer starts; the shut-down pass leaves them as the user wrote them.
void ReadSynthSettings(const std::string& fileName, SynthOptions& options);

// The device dialog's keys "IN", "OUT", "Method", "INNAME", "OUTNAME" of section "Midi".
midi::DeviceSettingsText ReadDeviceSettings(const std::string& fileName, tz::Host* host);

// Writes every key of the shut-down pass in its order (all but the two map paths) in one
// temporary-file-and-rename. `volumeLevel` is the volume bar's level. False when the file could
// not be written.
bool WriteShutdownSettings(const midi::State& s, const WindowSettings& w, const midi::DeviceChoice& d, int volumeLevel,
                           const std::string& fileName);

// Writes one map path ("FRETMAP" or "HDMAP" of section "General") at once.
bool WriteMapPath(const std::string& key, const std::string& path, const std::string& fileName);

// Key names of the channel table: base + channel number, nothing for channel 0.
std::string ChannelKey(const char* base, int channel);

}  // namespace midi
