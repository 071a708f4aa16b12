#include "midi/Midi.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>

#include "common/Clock.h"
#include "common/Host.h"
#include "common/Rounding.h"
#include "midi/MidiBackend.h"
#include "midi/MidiInCallback.h"
#include "midi/ShortMessages.h"
#include "midi/SynthRoutes.h"
#include "record/MidiFileWriter.h"

namespace midi {

namespace {

constexpr const char* kNoSystem = "No MIDI services are available.";
constexpr int64_t kMaxTicks = 0x0FFFFFFF;                   // the largest delta a MIDI file can hold
constexpr auto kQuickOpen = std::chrono::milliseconds(50);  // an open this quick shows no busy pointer
constexpr int kOpenPollMs = 20;

// Opening an output can take seconds (a sound server that gets going, drivers that fail): it
// runs on a thread of its own while the window goes on drawing under the busy pointer. Nothing
// else uses the MIDI system meanwhile: a port selection that comes in while one opens is ignored.
std::unique_ptr<MidiOutput> OpenOutputDevice(State& s, std::string& error) {
  if (!s.System) {
    error = kNoSystem;
    return nullptr;
  }
  MidiSystem& system = *s.System;
  const int32_t device = s.MidiOutDevice;
  auto opening = std::async(std::launch::async, [&system, device, &error] { return system.OpenOutput(device, error); });
  if (opening.wait_for(kQuickOpen) == std::future_status::ready || !s.Host) return opening.get();
  s.OpeningOutput = true;
  s.Host->SetPointer(tz::Pointer::Hourglass);
  while (opening.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) s.Host->WaitEvents(kOpenPollMs);
  s.Host->SetPointer(tz::Pointer::Default);
  s.OpeningOutput = false;
  return opening.get();
}

std::unique_ptr<MidiInput> OpenInputDevice(State& s, InputCallback callback, std::string& error) {
  if (!s.System) {
    error = kNoSystem;
    return nullptr;
  }
  return s.System->OpenInput(s.MidiInDevice, std::move(callback), error);
}

// Writes the message to the recording with its delay since the last recorded one.
void RecordShortMsg(State& s, const uint8_t (&bytes)[3], size_t count) {
  if (!s.Midifile1 || !s.Clock) return;
  if (bytes[0] >= 0xF0 || count == 0) return;  // a MIDI file track holds channel messages only
  const uint32_t now = s.Clock->timeGetTime();
  const auto elapsed = static_cast<int32_t>(now - static_cast<uint32_t>(s.RecordLastTime));
  // Most messages go out together with the one before (a note off and the next note on): no
  // delay to round.
  const double product = static_cast<double>(s.RecordTicksPerMs) * elapsed;
  const double ticks = elapsed == 0 ? product : tz::RoundHalfEven(product);
  const auto delta = static_cast<uint32_t>(std::clamp<double>(ticks, 0, kMaxTicks));
  s.Midifile1->AddShort(delta, bytes[0], bytes[1], count > 2 ? bytes[2] : 0);
  s.RecordLastTime = static_cast<int32_t>(now);
}

}  // namespace

uint32_t PackShortMsg(const State& s) { return PackShortMsg(ShortMsg{s.MsgStatus, s.MsgData1, s.MsgData2}); }

void MidiOutPort(State& s, const std::string& Action) {
  if (Action == "open") {
    if (s.MidiOutDevice == kNoDevice && s.ShowDeviceDialog) s.ShowDeviceDialog();
    std::string error;
    s.MidiOutHandle = OpenOutputDevice(s, error);
    if (s.MidiOutHandle) return;
    if (IsNoAudioError(error)) {
      // One box that says what happened and what to do, not the failed step's name.
      if (s.Host)
        s.Host->MsgBox(error + (s.NoAudioAdvice.empty() ? "" : "\r\n\r\n" + s.NoAudioAdvice), tz::Buttons::OK,
                       tz::Icon::Exclamation, {});
      return;
    }
    ShowMidiError(s, "midiOUT_Open", error);
    return;
  }
  // Closing an output never fails here: the handle is released by its destructor.
  s.MidiOutHandle.reset();
}

void MidiInPort(State& s, const std::string& Action) {
  if (Action == "open") {
    std::string error;
    s.MidiInHandle = OpenInputDevice(
        s, [&s](const std::vector<uint8_t>& message, double stamp) { MidiInCallback(s, message, stamp); }, error);
    if (!s.MidiInHandle) {
      ShowMidiError(s, "midiIN_Open", error);
      return;
    }
    s.MidiInWithCallback = true;
    if (s.MidiInDisplay) s.MidiInDisplay(kMimOpen, {});
    return;
  }
  if (!s.MidiInHandle) return;
  // The destructor stops the input and waits for a running callback, so none comes after this.
  s.MidiInHandle.reset();
  const bool announce = s.MidiInWithCallback;
  s.MidiInWithCallback = false;
  if (announce && s.MidiInDisplay) s.MidiInDisplay(kMimClose, {});
}

void MidiThruPort(State& s, const std::string& Action) {
  if (Action != "open") return;
  if (!s.MidiOutHandle) MidiOutPort(s, "open");
  if (!s.MidiOutHandle) return;
  std::string error;
  s.MidiInWithCallback = false;
  s.MidiInHandle = OpenInputDevice(s, nullptr, error);
  if (!s.MidiInHandle) {
    ShowMidiError(s, "midiTHRU_Open", error);
    return;
  }
  if (!s.MidiInHandle->ConnectThru(*s.MidiOutHandle, error)) ShowMidiError(s, "midiConnect", error);
}

void SendShortMsg(State& s) { SendShortMsg(s, ShortMsg{s.MsgStatus, s.MsgData1, s.MsgData2}); }

void SendShortMsg(State& s, const ShortMsg& message) {
  uint8_t bytes[3];
  SendShortBytes(s, bytes, ShortMsgBytes(PackShortMsg(message), bytes));
}

void SendShortBytes(State& s, const uint8_t (&bytes)[3], size_t count) {
  std::unique_lock lock(s.SendLock, std::defer_lock);
  if (!s.OneSender) lock.lock();
  if (s.Recording) {
    RecordShortMsg(s, bytes, count);
    if (s.RecordSilent) return;
  }
  if (count > 0 && s.MidiOutHandle) s.MidiOutHandle->SendShort(bytes, count);
}

void SendUnrecorded(State& s, const ShortMsg& message) {
  if (s.Recording && s.RecordSilent) return;
  uint8_t bytes[3];
  const size_t count = ShortMsgBytes(PackShortMsg(message), bytes);
  std::unique_lock lock(s.SendLock, std::defer_lock);
  if (!s.OneSender) lock.lock();
  if (count > 0 && s.MidiOutHandle) s.MidiOutHandle->SendShort(bytes, count);
}

void SendProgramChange(State& s, int16_t Channel) {
  SendShortMsg(s, ProgramChange(Channel, s.ChannelInstrument[Channel & 15][0]));
}

void ResetChannelControllers(State& s, int16_t Channel) {
  static constexpr int32_t kResets[3][2] = {{kControllerResetAll, 0}, {kControllerVolume, 100}, {kControllerPan, 64}};
  for (const auto& reset : kResets) SendShortMsg(s, ControlChange(Channel, reset[0], reset[1]));
}

void SendChannelSetup(State& s, bool ResetControllers, bool AllChannels) {
  // The table has 16 rows, whatever the song claims; a song sets up the channels its voices play on.
  const uint16_t channels = AllChannels ? 0xFFFF : s.SongChannels();
  for (int16_t channel = 0; channel <= 15; ++channel) {
    if (!(channels >> channel & 1u)) continue;
    SendProgramChange(s, channel);
    if (ResetControllers) ResetChannelControllers(s, channel);
    if (s.Host) s.Host->DoEvents();
  }
  s.ProgramsDirty = false;
}

void SendSysEx(State& s, const std::string& Message) {
  if (!s.MidiOutHandle) return;
  // Only the message itself, F0 up to and including its F7, goes on the wire.
  const size_t limit = std::min<size_t>(Message.size(), 255);
  const size_t end = Message.find('\xF7');
  if (limit < 2 || static_cast<uint8_t>(Message[0]) != 0xF0 || end == std::string::npos || end >= limit) return;
  const std::vector<uint8_t> bytes(Message.begin(), Message.begin() + static_cast<std::ptrdiff_t>(end) + 1);
  s.MidiOutHandle->SendLong(bytes);
}

void ShowMidiError(State& s, const std::string& Operation, const std::string& ErrorText) {
  if (!s.Host) return;
  s.Host->MsgBox(Operation + "\r\n" + ErrorText + "\r\n", tz::Buttons::OK, tz::Icon::None, {});
}

}  // namespace midi
