#include "cli/PortList.h"

#include "midi/MidiBackend.h"
#include "midi/MidiState.h"

namespace cli {

std::string MapperEntryName(midi::MidiSystem& system) {
  midi::MidiBackend* backend = system.DefaultBackend();
  return backend ? "MIDI Mapper (" + backend->ApiName() + ")" : std::string();
}

void PrintPorts(midi::MidiSystem& system, std::ostream& out) {
  const auto inputs = system.Inputs();
  for (size_t i = 0; i < inputs.size(); ++i) out << "in\t" << i << '\t' << inputs[i].name << '\n';
  const auto outputs = system.Outputs();
  for (size_t i = 0; i < outputs.size(); ++i) out << "out\t" << i << '\t' << outputs[i].name << '\n';
  if (const std::string mapper = MapperEntryName(system); !mapper.empty())
    out << "out\t" << outputs.size() << '\t' << mapper << '\n';
}

std::optional<int> FindOutputPort(midi::MidiSystem& system, const std::string& part) {
  const auto outputs = system.Outputs();
  for (size_t i = 0; i < outputs.size(); ++i)
    if (outputs[i].name.find(part) != std::string::npos) return static_cast<int>(i);
  const std::string mapper = MapperEntryName(system);
  if (!mapper.empty() && mapper.find(part) != std::string::npos) return midi::kMidiMapper;
  return std::nullopt;
}

}  // namespace cli
