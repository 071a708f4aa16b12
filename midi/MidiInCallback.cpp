#include "midi/MidiInCallback.h"

#include "midi/MidiBackend.h"

namespace midi {

void MidiInCallback(State& s, const std::vector<uint8_t>& message, double /*stamp*/) {
  if (message.empty()) return;
  try {
    const uint8_t status = message[0];
    // Channel messages go straight on; system messages (clock, sensing, SysEx) stay here. The
    // output is opened before and closed after the input, so the handle is stable meanwhile.
    if (status < 0xF0 && s.MidiOutHandle) s.MidiOutHandle->SendShort(message.data(), message.size());
    if (s.MidiInDisplay) s.MidiInDisplay(status == 0xF0 ? kMimLongData : kMimData, message);
  } catch (...) {
    // The callback always returns normally; a failing display is not the input's concern.
  }
}

}  // namespace midi
