#pragma once
// The module midi's shared state: one instance per run, passed by reference, so tests can make
// a fresh one. Field names are the names used throughout the program.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "song/SongTypes.h"

namespace tz {
class Clock;
class Host;
}  // namespace tz
namespace record {
class MidiFileWriter;
}

namespace midi {

class MidiOutput;
class MidiInput;
class MidiSystem;

inline constexpr int kNoDevice = 256;   // no device chosen yet
inline constexpr int kMidiMapper = -1;  // the system's default output

struct State {
  // Services: the device list and the clock the recorder reads. Not owned.
  MidiSystem* System = nullptr;
  tz::Clock* Clock = nullptr;
  tz::Host* Host = nullptr;
  // Shows the device dialog modally (opening the output with no device chosen does so first).
  std::function<void()> ShowDeviceDialog;
  // The input monitor's display: called with kMimOpen / kMimClose on the GUI thread and with
  // every received message (kMimData, kMimLongData) on the input thread, where it must only
  // queue its work for the GUI thread and never wait (see MidiInCallback.h).
  std::function<void(int kind, const std::vector<uint8_t>& message)> MidiInDisplay;

  // What the user can do when the built-in synthesizer finds no audio output: the window and the
  // terminal player each say it in their own terms, after the box's account of what was tried.
  std::string NoAudioAdvice;
  bool OpeningOutput = false;  // an output is being opened on a thread of its own

  std::unique_ptr<MidiOutput> MidiOutHandle;  // null when the output is closed
  int32_t MidiOutDevice = kNoDevice;
  std::unique_ptr<MidiInput> MidiInHandle;  // null when the input is closed
  int32_t MidiInDevice = kNoDevice;
  bool MidiInWithCallback = false;  // the open input reports to MidiInCallback (mode 3, not THRU)

  // Held for each message while it is recorded and sent: the playback thread, the window and
  // the input callback may send at the same time.
  std::mutex SendLock;
  // Set before a playback starts by an owner whose one thread does all the sending (a
  // conversion on the virtual clock, with no input open): messages then skip SendLock.
  bool OneSender = false;

  int32_t MsgStatus = 0;
  int32_t MsgData1 = 0;
  int32_t MsgData2 = 0;

  // 16 channels x {instrument, note-on velocity, note-off velocity, slurred on, slurred off}.
  std::array<std::array<int16_t, 5>, 16> ChannelInstrument{};
  int16_t ChannelCount = 3;
  // The voices the song's "PERCUSSION VOICES=" line puts on the percussion channel (bit v - 1
  // for voice v); voice 10 plays there whatever it says.
  uint16_t PercussionVoices = 0;
  // Written by the on-screen keyboard and the channel panel while a song plays on its own thread.
  std::atomic<bool> ProgramsDirty = false;
  std::atomic<int16_t> MonoChannel = 0;

  bool Recording = false;
  bool RecordSilent = false;
  float RecordTicksPerMs = 0;
  int32_t RecordLastTime = 0;
  record::MidiFileWriter* Midifile1 = nullptr;  // the open recording, when Recording

  std::array<float, 6> DynFactors{0.53f, 0.7f, 0.85f, 1.0f, 1.13f, 1.28f};  // pp p mp mf f ff
  int16_t DefaultDynamic = 4;
  int16_t NoteOffDelay = 0;
  float SlurVelocityFactor = 0.75f;
  bool ChannelClickIncrease = true;
  int16_t MidiVolume = 4;
  std::string MusicFolder;

  // The channel (0..15) that voice `voice` (1..16) plays on: channel 10 for a percussion voice,
  // else the voice's own, voice - 1. Every note, controller and set-up of a song's voice asks here.
  // Inline: every note of a playback asks.
  int VoiceChannel(int voice) const {
    constexpr int kPercussionChannel = 9;  // General MIDI channel 10
    return song::IsPercussionVoice(PercussionVoices, voice) ? kPercussionChannel : voice - 1;
  }
  // The channels the song's voices 1..ChannelCount play on, one bit each.
  uint16_t SongChannels() const;

  State();
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;
};

}  // namespace midi
