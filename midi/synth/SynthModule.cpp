// The entry of the synthesizer module: the program finds it by name after loading the file.
#include "midi/BackendModules.h"
#include "midi/synth/SynthBackend.h"

namespace {

std::unique_ptr<midi::MidiBackend> CreateBackend(const midi::SynthOptions& options) {
  return std::make_unique<midi::SynthBackend>(options);
}

std::unique_ptr<midi::SynthPort> OpenRenderer(const midi::SynthOptions& options, std::string& error) {
  midi::SynthOptions offline = options;
  offline.audio = false;
  // The output keeps the engine alive; the backend is only the way to start it.
  midi::SynthBackend backend(offline);
  auto out = backend.OpenOutput(0, error);
  return std::unique_ptr<midi::SynthPort>(static_cast<midi::SynthOutput*>(out.release()));
}

const midi::SynthModuleApi kApi{&CreateBackend, &OpenRenderer};

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* tz_synth_module(int version) {
  return version == midi::kModuleApiVersion ? &kApi : nullptr;
}
