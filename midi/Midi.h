#pragma once
// The routines of the module midi: ports, the one path of every short message, the channel
// set-up, system-exclusive messages and the error box of failed MIDI calls.
#include <cstdint>
#include <string>

#include "midi/MidiState.h"
#include "midi/ShortMessages.h"

namespace midi {

void MidiOutPort(State& s, const std::string& Action);   // "open" opens, anything else closes
void MidiInPort(State& s, const std::string& Action);    // input with the callback
void MidiThruPort(State& s, const std::string& Action);  // input routed to the output
void SendShortMsg(State& s);                             // sends MsgStatus, MsgData1, MsgData2 (see ShortMessages.h)
// A message for the ear only (a metronome click): sent to the output but never written to a
// running recording, and not sent at all while a silent recording runs.
void SendUnrecorded(State& s, const ShortMsg& message);
void SendProgramChange(State& s, int16_t Channel);
void ResetChannelControllers(State& s, int16_t Channel);
void SendChannelSetup(State& s, bool ResetControllers, bool AllChannels);
void SendSysEx(State& s, const std::string& Message);  // characters are the bytes, F0 .. F7
void ShowMidiError(State& s, const std::string& Operation, const std::string& ErrorText);

// A message as ShortMsgBytes gives it (its bytes and their count) through the one path of
// SendShortMsg: recorded while a recording runs, then sent. For a caller that has the bytes already.
void SendShortBytes(State& s, const uint8_t (&bytes)[3], size_t count);

// MsgStatus + 256 x MsgData1 + 65536 x MsgData2 in 32-bit arithmetic: a data value above 255
// runs into the next byte.
uint32_t PackShortMsg(const State& s);
// Inline, with ShortMsgBytes: every message of a playback goes through both.
inline uint32_t PackShortMsg(const ShortMsg& m) {
  return static_cast<uint32_t>(m.status) + 256u * static_cast<uint32_t>(m.data1) +
         65536u * static_cast<uint32_t>(m.data2);
}
// The bytes of a packed message as they go on the wire: each data byte loses its top bit, the
// length follows the status. 0 when the first byte is no short-message status (below 80 hex,
// F0 or F7), which is then never sent.
inline size_t ShortMsgBytes(uint32_t packed, uint8_t (&bytes)[3]) {
  const uint8_t status = packed & 0xFF;
  bytes[0] = status;
  bytes[1] = (packed >> 8) & 0x7F;
  bytes[2] = (packed >> 16) & 0x7F;
  if (status < 0x80 || status == 0xF0 || status == 0xF7) return 0;
  if (status < 0xF0) {
    const uint8_t kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
  }
  if (status == 0xF2) return 3;                    // song position
  if (status == 0xF1 || status == 0xF3) return 2;  // time code quarter frame, song select
  return 1;                                        // tune request and real-time messages
}

}  // namespace midi
