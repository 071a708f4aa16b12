#pragma once
// Starting a recording into a .mid file: the control track (tempo, time signature, texts, the
// General MIDI reset), the performance track, and recording switched on, as the recording
// command does before it starts the player. The window's command and the terminal player's
// --mid both use it.
#include <memory>
#include <string>

#include "record/MidiFileWriter.h"

namespace tz {
class Host;
}
namespace midi {
struct State;
}
namespace player {
class Player;
}

namespace player {

inline constexpr const char* kWebAddress = "https://tarrovane.example.org";

struct RecordOptions {
  int16_t beginningTempo = 100;  // beats per minute
  int16_t numerator = 4;         // time signature
  int16_t denominator = 4;
  int16_t ticksPerQuarter = 120;  // 120..480
  std::string controlText;        // extra text for the control track, "" for none
  std::string trackTitle;         // name of the performance track, "" for none
  bool tempoAsMarkers = true;     // tempo changes as markers (else as set-tempo events)
  bool silent = true;             // only to the file, not to the port
};

class MidRecording {
 public:
  MidRecording(midi::State& state, player::Player& player) : state_(state), player_(player) {}
  ~MidRecording();  // the state never keeps a pointer to a writer that is gone
  MidRecording(const MidRecording&) = delete;
  MidRecording& operator=(const MidRecording&) = delete;

  // Prepares the file and turns recording on. False after showing "Error: ..." when the
  // options cannot make a file (a tempo or denominator of 0); nothing is started then.
  bool Start(const std::string& path, const std::string& songName, const RecordOptions& options, tz::Host& host);
  bool Active() const { return writer_ != nullptr; }

 private:
  void WriteControlTrack(int32_t microsPerQuarter, int16_t numerator, int16_t power, const std::string& songName,
                         const RecordOptions& options);

  midi::State& state_;
  player::Player& player_;
  std::unique_ptr<record::MidiFileWriter> writer_;
};

}  // namespace player
