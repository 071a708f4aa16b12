#include "midi/MidiState.h"

#include <algorithm>

#include "midi/MidiBackend.h"

namespace midi {

State::State() {
  for (auto& row : ChannelInstrument) row = {0, 90, 64, 68, 48};
}

State::~State() = default;

uint16_t State::SongChannels() const {
  uint16_t channels = 0;
  for (int v = 1; v <= std::min<int>(ChannelCount, 16); ++v) channels |= static_cast<uint16_t>(1u << VoiceChannel(v));
  return channels;
}

}  // namespace midi
