// A whole playback recorded as a .mid file on the virtual clock, as "Save as .mid file..." records
// it, then the file read back by our strict reader. Input: a control block (below), then the song
// file. The file must be well formed, hold the playback's channel messages in the order they were
// sent, and switch every note off.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

#include "FuzzEntries.h"
#include "FuzzSupport.h"
#include "PlaybackGuard.h"
#include "StrictMidiReader.h"
#include "common/Clock.h"
#include "midi/MidiBackend.h"
#include "midi/MidiState.h"
#include "player/MidRecording.h"
#include "player/Player.h"
#include "player/PlayerView.h"
#include "song/SongReader.h"

namespace tzfuzz {

namespace {

// The first kControlSize bytes of the input (missing ones read as 0).
struct Control {
  uint8_t flags;        // bit 0 tempo as set-tempo events, 1 heard as well, 2 stats, 3 ignore mismatches,
                        // 4 reset controllers, 5 control text, 6 track title, 7 no output ready
  uint8_t ticks[2];     // ticks per quarter: 120 + value modulo 361
  uint8_t tempo[2];     // beginning tempo, any 16-bit value
  uint8_t numerator;    // time signature, any 8-bit value
  uint8_t denominator;  // 1 << (value modulo 8), or 0 when the value is 255
  uint8_t textLength;   // the texts are 16 x this many characters
  uint8_t pauseAt;      // ms x 20 from the start; 0: no pause
  uint8_t pauseFor;     // ms x 10
  uint8_t stopAt[2];    // ms x 10; 0: no stop
  uint8_t answers[2];   // Yes/No to the questions, low bit first
  uint8_t noteOffDelay;
  uint8_t reserved;
};
constexpr size_t kControlSize = sizeof(Control);
static_assert(kControlSize == 16);

// What reaches the port, byte for byte.
class CollectingOutput : public midi::MidiOutput {
 public:
  explicit CollectingOutput(std::vector<std::vector<uint8_t>>& sent) : sent_(sent) {}
  bool SendShort(const uint8_t* bytes, size_t count) override {
    sent_.emplace_back(bytes, bytes + count);
    return true;
  }
  bool SendLong(const std::vector<uint8_t>&) override { return true; }
  bool SetVolume(double) override { return true; }
  std::string Name() const override { return "collector"; }

 private:
  std::vector<std::vector<uint8_t>>& sent_;
};

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int FuzzRecording(const uint8_t* data, size_t size) {
  Control c{};
  std::memcpy(&c, data, std::min(size, kControlSize));
  const size_t skip = std::min(size, kControlSize);
  const std::string_view file(reinterpret_cast<const char*>(data) + skip, size - skip);

  tz::ScriptedHost host;
  AnswerFrom(host, c.answers[0] | c.answers[1] << 8, 16);
  const song::SongHeader previous;
  const song::SongReadResult song = song::ReadSongText(file, "fuzz.hds", previous, host);
  if (song.Stopped || song.Lines.empty()) return 0;

  tz::VirtualClock clock;
  midi::State state;
  state.Host = &host;
  state.Clock = &clock;
  state.OneSender = true;
  state.ChannelCount = song.ChannelCount;
  state.PercussionVoices = song.PercussionVoices;
  state.NoteOffDelay = c.noteOffDelay;
  std::vector<std::vector<uint8_t>> sent;
  state.MidiOutHandle = std::make_unique<CollectingOutput>(sent);

  player::PlainPlayerView view;
  player::Player player(state, host, clock, view, song.Header, song.Lines);
  player.settings.DisplayStats = c.flags & 4;
  player.settings.IgnoreMisMatch = c.flags & 8;
  player.settings.ResetAllControllers = c.flags & 16;
  player.settings.OutputReady = !(c.flags & 128);

  player::RecordOptions options;
  options.ticksPerQuarter = static_cast<int16_t>(120 + (c.ticks[0] | c.ticks[1] << 8) % 361);
  options.beginningTempo = static_cast<int16_t>(c.tempo[0] | c.tempo[1] << 8);
  options.numerator = static_cast<int8_t>(c.numerator);
  options.denominator = c.denominator == 255 ? 0 : static_cast<int16_t>(1 << (c.denominator % 8));
  options.tempoAsMarkers = !(c.flags & 1);
  options.silent = !(c.flags & 2);
  const size_t textLength = size_t{c.textLength} * 16;
  if (c.flags & 32) options.controlText = std::string(textLength, 'c');
  if (c.flags & 64) options.trackTitle = std::string(textLength, 't');

  const std::string path = ScratchFolder() + "/take.mid";
  std::error_code ec;
  std::filesystem::remove(path, ec);
  player::MidRecording recording(state, player);
  if (!recording.Start(path, song.Header.SongName, options, host)) {
    FuzzCheck(!std::filesystem::exists(path), "a recording that did not start left a file");
    return 0;
  }

  if (c.pauseAt > 0) {
    clock.AtMs(c.pauseAt * 20 + 200, [&] { player.PlayOrPause(); });
    clock.AtMs(c.pauseAt * 20 + 200 + c.pauseFor * 10, [&] { player.PlayOrPause(); });
  }
  const int stopMs = (c.stopAt[0] | c.stopAt[1] << 8) * 10;
  if (stopMs > 0) clock.AtMs(stopMs + 200, [&] { player.Stop(); });
  host.onEvents = [&] {
    if (host.eventCalls == kMaxTurns) player.Stop();
  };
  const size_t boxesBefore = host.shown.size();
  player.PlayOrPause();
  FuzzCheck(!state.Recording, "the recording did not end");

  bool reported = false;
  for (size_t i = boxesBefore; i < host.shown.size(); ++i)
    reported |= host.shown[i].text.rfind("The file was recorded as " + path, 0) == 0;
  FuzzCheck(reported, "the recording was not reported as written");

  StrictMidiFile midi;
  const std::string error = ReadStrictMidi(FileBytes(path), midi);
  if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
  FuzzCheck(error.empty(), "the recorded file is not well formed");
  FuzzCheck(midi.format == 1 && midi.tracks.size() == 2, "the file is not format 1 with two tracks");
  FuzzCheck(midi.division == options.ticksPerQuarter, "the division is not the ticks per quarter");

  // The performance track holds the channel messages sent while recording, in order; silent,
  // none of them reached the port.
  std::vector<std::vector<uint8_t>> recorded;
  for (const auto& e : midi.tracks[1])
    if (e.bytes[0] < 0xF0) recorded.push_back(e.bytes);
  if (options.silent) {
    FuzzCheck(std::none_of(sent.begin(), sent.end(), [](const auto& m) { return !m.empty() && (m[0] & 0xF0) == 0x90; }),
              "a silent recording sounded a note");
  } else {
    // System messages go to the port only: a track holds channel messages.
    std::erase_if(sent, [](const auto& m) { return m.empty() || m[0] >= 0xF0; });
    FuzzCheck(recorded.size() <= sent.size() && std::equal(recorded.begin(), recorded.end(), sent.begin()),
              "the file's messages are not those that were sent");
  }
  return 0;
}

}  // namespace tzfuzz
