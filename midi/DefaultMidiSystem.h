#pragma once
// The program's MIDI system: the built-in synthesizer first (also the MIDI mapper's output),
// then every RtMidi API that works on this machine (ALSA, JACK on Linux).
#include <memory>
#include <string>
#include <vector>

#include "midi/MidiBackend.h"
#include "midi/SynthOptions.h"

namespace midi {

// `skipped` gets one line per API that did not start, with its reason (for diagnostics).
std::unique_ptr<MidiSystem> DefaultMidiSystem(const SynthOptions& synth = {},
                                              std::vector<std::string>* skipped = nullptr);

}  // namespace midi
