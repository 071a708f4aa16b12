// The entry of the synthesizer module: the program finds it by name after loading the file.
#include "midi/BackendModules.h"
#include "midi/synth/SynthBackend.h"

namespace {

std::unique_ptr<midi::MidiBackend> CreateBackend(const midi::SynthOptions& options) {
  return std::make_unique<midi::SynthBackend>(options);
}

const midi::SynthModuleApi kApi{&CreateBackend};

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* tz_synth_module(int version) {
  return version == midi::kModuleApiVersion ? &kApi : nullptr;
}
