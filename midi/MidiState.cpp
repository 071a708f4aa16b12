#include "midi/MidiState.h"

#include <algorithm>

#include "midi/MidiBackend.h"

namespace midi {

State::State() {
  for (auto& row : ChannelInstrument) row = {0, 90, 64, 68, 48};
}

State::~State() = default;

int State::VoiceChannel(int voice) const {
  constexpr int kPercussionChannel = 9;  // General MIDI channel 10
  if (voice == kPercussionChannel + 1) return kPercussionChannel;
  if (voice >= 1 && voice <= 16 && (PercussionVoices >> (voice - 1) & 1u)) return kPercussionChannel;
  return voice - 1;
}

uint16_t State::SongChannels() const {
  uint16_t channels = 0;
  for (int v = 1; v <= std::min<int>(ChannelCount, 16); ++v) channels |= static_cast<uint16_t>(1u << VoiceChannel(v));
  return channels;
}

}  // namespace midi
