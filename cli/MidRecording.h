#pragma once
// --mid: the recording that "&Save as .mid file..." makes, in silent mode, with the options a
// terminal cannot ask for fixed: 120 ticks per quarter, tempo changes as markers, the song's
// header values for the beginning tempo and time signature, no extra texts.
#include <memory>
#include <string>

#include "record/MidiFileWriter.h"
#include "song/SongTypes.h"

namespace tz { class Host; }
namespace midi { struct State; }
namespace player { class Player; }

namespace cli {

inline constexpr int kMidTicksPerQuarter = 120;
inline constexpr const char* kWebAddress = "https://tarrovane.example.org";

class MidRecording {
 public:
  MidRecording(midi::State& state, player::Player& player) : state_(state), player_(player) {}
  ~MidRecording();  // the state never keeps a pointer to a writer that is gone
  MidRecording(const MidRecording&) = delete;
  MidRecording& operator=(const MidRecording&) = delete;

  // Prepares the file's control track and the performance track and turns recording on, as the
  // recording command does before it starts the player. False after showing "Error: ..." when
  // the header values cannot make a file (a tempo or denominator of 0); nothing is started.
  bool Start(const std::string& path, const song::SongHeader& header, tz::Host& host);

 private:
  void WriteControlTrack(int32_t microsPerQuarter, int16_t numerator, int16_t power, const std::string& songName);

  midi::State& state_;
  player::Player& player_;
  std::unique_ptr<record::MidiFileWriter> writer_;
};

}  // namespace cli
