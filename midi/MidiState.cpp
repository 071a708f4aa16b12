#include "midi/MidiState.h"

#include "midi/MidiBackend.h"

namespace midi {

State::State() {
  for (auto& row : ChannelInstrument) row = {0, 90, 64, 68, 48};
}

State::~State() = default;

}  // namespace midi
