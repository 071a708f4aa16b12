#include "midi/MidiBackend.h"

#include <algorithm>

namespace midi {

namespace {

template <class Names>
int IndexOf(const Names& names, const std::string& name) {
  const auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

std::vector<MidiSystem::Port> ListPorts(const std::vector<std::unique_ptr<MidiBackend>>& backends, bool outputs) {
  std::vector<MidiSystem::Port> ports;
  for (const auto& backend : backends) {
    const auto names = outputs ? backend->OutputNames() : backend->InputNames();
    for (size_t i = 0; i < names.size(); ++i)
      ports.push_back({backend->ApiName() + ": " + names[i], backend.get(), static_cast<int>(i), names[i]});
  }
  return ports;
}

}  // namespace

std::unique_ptr<MidiOutput> MidiBackend::OpenOutputNamed(const std::string& name, std::string& error) {
  const int index = IndexOf(OutputNames(), name);
  if (index < 0) {
    error = DeviceGoneText(ApiName() + ": " + name);
    return nullptr;
  }
  return OpenOutput(index, error);
}

std::unique_ptr<MidiInput> MidiBackend::OpenInputNamed(const std::string& name, InputCallback callback,
                                                       std::string& error) {
  const int index = IndexOf(InputNames(), name);
  if (index < 0) {
    error = DeviceGoneText(ApiName() + ": " + name);
    return nullptr;
  }
  return OpenInput(index, std::move(callback), error);
}

void MidiSystem::AddBackend(std::unique_ptr<MidiBackend> backend) {
  if (backend) backends_.push_back(std::move(backend));
}

void MidiSystem::SetDefaultOutput(MidiBackend* backend, int index) {
  defaultBackend_ = backend;
  defaultIndex_ = index;
}

std::vector<MidiSystem::Port> MidiSystem::Outputs() {
  shownOutputs_ = ListPorts(backends_, true);
  outputsShown_ = true;
  return shownOutputs_;
}

std::vector<MidiSystem::Port> MidiSystem::Inputs() {
  shownInputs_ = ListPorts(backends_, false);
  inputsShown_ = true;
  return shownInputs_;
}

std::unique_ptr<MidiOutput> MidiSystem::OpenOutput(int deviceId, std::string& error) {
  if (deviceId == -1) {
    if (!defaultBackend_) {
      error = "There is no default MIDI output.";
      return nullptr;
    }
    return defaultBackend_->OpenOutput(defaultIndex_, error);
  }
  if (!outputsShown_) Outputs();
  if (deviceId < 0 || static_cast<size_t>(deviceId) >= shownOutputs_.size()) {
    error = kBadDeviceIdText;
    return nullptr;
  }
  const Port& port = shownOutputs_[deviceId];
  return port.backend->OpenOutputNamed(port.backendName, error);
}

std::unique_ptr<MidiInput> MidiSystem::OpenInput(int deviceId, InputCallback callback, std::string& error) {
  if (!inputsShown_) Inputs();
  if (deviceId < 0 || static_cast<size_t>(deviceId) >= shownInputs_.size()) {
    error = kBadDeviceIdText;
    return nullptr;
  }
  const Port& port = shownInputs_[deviceId];
  return port.backend->OpenInputNamed(port.backendName, std::move(callback), error);
}

}  // namespace midi
