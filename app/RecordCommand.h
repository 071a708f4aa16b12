#pragma once
// "&Save as .mid file...": asks for a file and the recording options, prepares the file and
// plays the song into it. Plain logic; the dialogs and the play button come in as hooks.
#include <array>
#include <functional>
#include <string>

#include "song/SongTypes.h"

namespace tz {
class Host;
}
namespace midi {
struct State;
}
namespace player {
class Player;
}

namespace app {

// What the options dialog holds; it keeps its values between recordings.
struct RecordForm {
  std::array<std::string, 4> numberFields{"", "", "", "120"};  // numerator, denominator, tempo, ticks
  std::array<std::string, 2> textFields;                       // control-track text, track title
  bool markers = true;                                         // tempoOptions(0): tempo changes as markers
  bool silent = true;                                          // silentCheck: record in silent mode
  std::string Tag;  // "0" Record, "1" Cancel, "2" shown again for a bad tick value
};

struct RecordHooks {
  bool outputReady = false;
  // The save dialog with the offered file name and folder; "" when cancelled.
  std::function<std::string(const std::string& initialFile, const std::string& folder)> chooseFile;
  // Shows the options modally; returns when the dialog is hidden (its Tag says how).
  std::function<void(RecordForm&)> showOptions;
  std::function<void(bool)> showRecordingLabel;
  // The play button's click: plays and runs `afterEnd` once the playback has ended (which may be
  // after the hook returned, when the playback has a thread of its own).
  std::function<void(std::function<void()> afterEnd)> play;
};

class RecordCommand {
 public:
  explicit RecordCommand(std::string musicFolder) : RecordFolder(std::move(musicFolder)) {}

  void Run(midi::State& state, player::Player& player, tz::Host& host, const song::SongHeader& header, size_t lineCount,
           const RecordHooks& hooks);

  RecordForm form;
  std::string RecordFolder;  // where the save dialog opens; the last recording's folder after one
};

}  // namespace app
