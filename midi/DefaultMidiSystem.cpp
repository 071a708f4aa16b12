#include "midi/DefaultMidiSystem.h"

#include "midi/RtMidiBackend.h"

namespace midi {

std::unique_ptr<MidiSystem> DefaultMidiSystem(const SynthOptions& synth, std::vector<std::string>* skipped) {
  auto system = std::make_unique<MidiSystem>();
  auto synthBackend = std::make_unique<SynthBackend>(synth);
  system->SetDefaultOutput(synthBackend.get(), 0);
  system->AddBackend(std::move(synthBackend));
  for (const auto& api : RtMidiBackend::CompiledApis()) {
    std::string error;
    auto backend = RtMidiBackend::Create(api, error);
    if (backend) {
      system->AddBackend(std::move(backend));
    } else if (skipped) {
      skipped->push_back(api + ": " + error);
    }
  }
  return system;
}

}  // namespace midi
