// The entry of the RtMidi module: the program finds it by name after loading the file.
#include "midi/BackendModules.h"
#include "midi/rtmidi/RtMidiBackend.h"

namespace {

std::unique_ptr<midi::MidiBackend> CreateBackend(const std::string& api, std::string& error) {
  return midi::RtMidiBackend::Create(api, error);
}

const midi::RtMidiModuleApi kApi{&midi::RtMidiBackend::CompiledApis, &CreateBackend};

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* tz_rtmidi_module(int version) {
  return version == midi::kModuleApiVersion ? &kApi : nullptr;
}
