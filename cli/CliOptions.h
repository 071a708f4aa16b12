#pragma once
// The terminal player's command line.
#include <optional>
#include <string>
#include <vector>

#include "player/Practice.h"

namespace cli {

enum class OutputMode { RealTime, Events, Mid, Wav, Hds, Port, Thru, ListPorts, Help, Version };

struct CliOptions {
  OutputMode mode = OutputMode::RealTime;
  std::string songPath;
  std::string settingsPath;      // "" means the program's settings file
  std::string midPath;           // --mid
  std::string wavPath;           // --wav
  std::string soundFont;         // --soundfont: "" means the General MIDI sound font
  std::optional<double> gainDb;  // --gain: the WAV's gain in dB instead of its normalisation
  std::string hdsPath;           // --hds: the song as read (an ABC tune converted), as a .hds file
  std::optional<int> tune;       // --tune X: the ABC tune with X:X (default: the first)
  std::optional<int> song;       // --song N: the song of a format 2 MIDI file, from 1 (default: the first)
  std::string grid;              // --grid VALUE: a MIDI file's quantising grid ("" from the file)
  bool noDrums = false;          // --no-drums: a MIDI file's channel 10 left out
  std::string portName;          // --port
  std::string thruPort;          // --thru: the input played through to the output (no song)
  int speedPercent = 100;        // 100, 90, ... 10
  std::optional<int> firstLine;  // --lines FIRST-LAST, list indexes
  std::optional<int> lastLine;
  bool yes = false;
  bool fit = false;      // --fit: transposed and given bridge digits for a dulcimer map first
  std::string mapPath;   // --map: that map ("" means the default dulcimer map)
  bool verbose = false;  // --verbose: the audio libraries' own output reaches the terminal
  bool speedGiven = false;
  // --loop [N], --tempo, --trainer, --count-in, --metronome; loopPassesGiven: --loop had its N.
  player::PracticeSettings practice;
  bool loopPassesGiven = false;

  // Position of the song-speed entry for speedPercent: 100 % is 0, 10 % is 9.
  int SpeedIndex() const { return (100 - speedPercent) / 10; }
};

struct ParseResult {
  std::optional<CliOptions> options;  // nullopt on a bad command line
  std::string error;                  // what was wrong, for the user
};

// Parses the arguments after the program name.
ParseResult ParseCliArgs(const std::vector<std::string>& args);
// The usage lines that follow a command-line error.
std::string UsageText();
// --help: the usage and every option of the table the parser reads, GNU style.
std::string HelpText();
// --version: "PROGRAM (Tarrovane_Zudeva) MAJOR.MINOR".
std::string VersionText(const std::string& program);

inline constexpr int kExitOk = 0;
inline constexpr int kExitStopped = 1;  // a message ended the playback or the song could not be read
inline constexpr int kExitUsage = 2;

}  // namespace cli
