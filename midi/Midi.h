#pragma once
// The routines of the module midi: ports, the one path of every short message, the channel
// set-up, system-exclusive messages and the error box of failed MIDI calls.
#include <cstdint>
#include <string>

#include "midi/MidiState.h"

namespace midi {

void MidiOutPort(State& s, const std::string& Action);   // "open" opens, anything else closes
void MidiInPort(State& s, const std::string& Action);    // input with the callback
void MidiThruPort(State& s, const std::string& Action);  // input routed to the output
void SendShortMsg(State& s);                             // sends MsgStatus, MsgData1, MsgData2
void SendProgramChange(State& s, int16_t Channel);
void ResetChannelControllers(State& s, int16_t Channel);
void SendChannelSetup(State& s, bool ResetControllers, bool AllChannels);
void SendSysEx(State& s, const std::string& Message);  // characters are the bytes, F0 .. F7
void ShowMidiError(State& s, const std::string& Operation, const std::string& ErrorText);

}  // namespace midi
