// Only the version macros of these headers: the libraries themselves are modules loaded when a
// port of theirs opens.
#include <fluidsynth.h>
#include <rtmidi/RtMidi.h>

#include "common/NumberText.h"
#include "midi/DeviceSelection.h"
#include "midi/MidiBackend.h"

namespace midi {
namespace {

constexpr uint16_t kUnregisteredMaker = 0xFFFF;  // MM_UNMAPPED: no registered manufacturer
constexpr uint16_t kAllChannels = 0xFFFF;
constexpr uint32_t kVolumeControl = 1;

// "5.0.0" -> 0x0500: major in the high byte, minor in the low byte.
uint32_t VersionWord(const std::string& text) {
  const auto dot = text.find('.');
  const auto major = static_cast<uint32_t>(tz::LeadingNumber(text));
  const auto minor = dot == std::string::npos ? 0u : static_cast<uint32_t>(tz::LeadingNumber(text.substr(dot + 1)));
  return (major << 8) | (minor & 0xFF);
}

uint16_t ProductId(const std::string& api) {
  if (api == "ALSA") return 1;
  if (api == "JACK") return 2;
  if (api == "Synth") return 3;
  return 4;
}

bool IsSynth(const std::string& api) { return api == "Synth"; }

uint32_t DriverVersion(const std::string& api) {
  if (IsSynth(api)) return (FLUIDSYNTH_VERSION_MAJOR << 8) | FLUIDSYNTH_VERSION_MINOR;
  if (api == "ALSA" || api == "JACK") return VersionWord(RTMIDI_VERSION);
  return 0x0100;
}

}  // namespace

SystemDeviceCaps::SystemDeviceCaps(MidiSystem& system) : system_(system) {}

void SystemDeviceCaps::List() {
  if (listed_) return;
  listed_ = true;
  // One listing each: device ids are indexes into the list the dialog showed.
  for (const auto& p : system_.Outputs()) {
    outApis_.push_back(p.backend ? p.backend->ApiName() : "");
    outNames_.push_back(p.name);
  }
  for (const auto& p : system_.Inputs()) {
    inApis_.push_back(p.backend ? p.backend->ApiName() : "");
    inNames_.push_back(p.name);
  }
}

std::string SystemDeviceCaps::MapperName(MidiSystem& system) {
  const MidiBackend* b = system.DefaultBackend();
  if (!b) return "";
  if (IsSynth(b->ApiName())) return "MIDI Mapper (built-in synthesizer)";
  return "MIDI Mapper (" + b->ApiName() + ")";
}

int SystemDeviceCaps::OutCount() {
  List();
  return static_cast<int>(outNames_.size());
}

int SystemDeviceCaps::InCount() {
  List();
  return static_cast<int>(inNames_.size());
}

bool SystemDeviceCaps::GetOutCaps(int id, OutCapsRecord& caps, std::string& error) {
  List();
  if (id == kMidiMapper) {
    const MidiBackend* b = system_.DefaultBackend();
    if (!b) {
      error = "There is no default MIDI output.";
      return false;
    }
    caps = {1, 1, DriverVersion(b->ApiName()), MapperName(system_), 5, 0, 0, kAllChannels, kVolumeControl};
    return true;
  }
  if (id < 0 || id >= static_cast<int>(outNames_.size())) {
    error = kBadDeviceIdText;
    return false;
  }
  const std::string& api = outApis_[id];
  const bool synth = IsSynth(api);
  caps = {kUnregisteredMaker,
          ProductId(api),
          DriverVersion(api),
          outNames_[id],
          static_cast<uint16_t>(synth ? 2 : 1),
          static_cast<uint16_t>(synth ? 256 : 0),
          static_cast<uint16_t>(synth ? 256 : 0),
          kAllChannels,
          kVolumeControl};
  return true;
}

bool SystemDeviceCaps::GetInCaps(int id, InCapsRecord& caps, std::string& error) {
  List();
  if (id < 0 || id >= static_cast<int>(inNames_.size())) {
    error = kBadDeviceIdText;
    return false;
  }
  caps = {kUnregisteredMaker, ProductId(inApis_[id]), DriverVersion(inApis_[id]), inNames_[id]};
  return true;
}

// There is no registry here: the built-in synthesizer behind the mapper is preferred.
std::string SystemDeviceCaps::PreferredOutput() { return MapperName(system_); }

}  // namespace midi
