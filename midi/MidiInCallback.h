#pragma once
// The input callback of port mode 3: runs on the backend's input thread, passes every channel
// message on to the output from that thread and hands the message to the display hook
// (State::MidiInDisplay), which must queue its work for the GUI thread. It never waits.
#include <cstdint>
#include <vector>

#include "midi/MidiState.h"

namespace midi {

// Kinds of the display hook's calls, numbered as the system's input messages.
inline constexpr int kMimOpen = 961;      // input opened (GUI thread)
inline constexpr int kMimClose = 962;     // input closed (GUI thread)
inline constexpr int kMimData = 963;      // a short message (input thread)
inline constexpr int kMimLongData = 964;  // a system-exclusive message (input thread)

void MidiInCallback(State& s, const std::vector<uint8_t>& message, double stamp);

}  // namespace midi
