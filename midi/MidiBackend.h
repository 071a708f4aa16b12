#pragma once
// The MIDI services behind one interface: a MidiBackend is one API (ALSA, JACK, the built-in
// synthesizer, a recorder for tests); MidiSystem lists the ports of all backends the way the
// device dialog shows them and opens them by list index.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace midi {

// The texts every backend gives for the same two failures: an index past its list, and a listed
// port that went away (`listedName` as the device dialog lists it, "JACK: midi-monitor:input").
inline constexpr const char* kBadDeviceIdText = "The specified device identifier is out of range.";
inline std::string DeviceGoneText(const std::string& listedName) {
  return "The MIDI device \"" + listedName + "\" is no longer available.";
}

// An open output port. Sends return false on failure; they never block for long or show anything.
class MidiOutput {
 public:
  virtual ~MidiOutput() = default;
  virtual bool SendShort(const uint8_t* bytes, size_t count) = 0;
  virtual bool SendLong(const std::vector<uint8_t>& message) = 0;
  // Output volume level: the built-in synth sets its gain, ports get Master Volume SysEx.
  virtual bool SetVolume(double fraction) = 0;
  virtual std::string Name() const = 0;
};

// Called on the backend's input thread with one complete message and its time stamp in seconds.
using InputCallback = std::function<void(const std::vector<uint8_t>& message, double stamp)>;

class MidiInput {
 public:
  virtual ~MidiInput() = default;
  // Routes this input to the output inside the backend (THRU); false with `error` when it can't.
  virtual bool ConnectThru(MidiOutput& output, std::string& error) = 0;
  virtual std::string Name() const = 0;
};

class MidiBackend {
 public:
  virtual ~MidiBackend() = default;
  virtual std::string ApiName() const = 0;  // "ALSA", "JACK", "Synth", "Recorder"
  virtual std::vector<std::string> OutputNames() = 0;
  virtual std::vector<std::string> InputNames() = 0;
  // nullptr with the backend's own error text on failure.
  virtual std::unique_ptr<MidiOutput> OpenOutput(int index, std::string& error) = 0;
  virtual std::unique_ptr<MidiInput> OpenInput(int index, InputCallback callback, std::string& error) = 0;
  // Open by the name OutputNames() / InputNames() gave, so a port list that changed since it was
  // shown never opens another device; a name that is gone fails with an error text.
  virtual std::unique_ptr<MidiOutput> OpenOutputNamed(const std::string& name, std::string& error);
  virtual std::unique_ptr<MidiInput> OpenInputNamed(const std::string& name, InputCallback callback,
                                                    std::string& error);
};

}  // namespace midi

namespace midi {

// All backends together, in the order the device dialog lists their ports. Device ids are
// indexes into Outputs() / Inputs(); kMidiMapper (-1) opens the system's default output, the
// built-in synthesizer.
class MidiSystem {
 public:
  struct Port {
    std::string name;  // shown to the user, e.g. "JACK: midi-monitor:input"
    MidiBackend* backend = nullptr;
    int index = 0;            // the port's index inside its backend
    std::string backendName;  // the name as the backend lists it, without the API prefix
  };

  void AddBackend(std::unique_ptr<MidiBackend> backend);
  // The backend that stands where the MIDI mapper stands.
  void SetDefaultOutput(MidiBackend* backend, int index);
  // Each listing is remembered: device ids then open the ports of the list last shown.
  std::vector<Port> Outputs();
  std::vector<Port> Inputs();
  MidiBackend* DefaultBackend() const { return defaultBackend_; }
  std::unique_ptr<MidiOutput> OpenOutput(int deviceId, std::string& error);
  std::unique_ptr<MidiInput> OpenInput(int deviceId, InputCallback callback, std::string& error);

 private:
  std::vector<std::unique_ptr<MidiBackend>> backends_;
  MidiBackend* defaultBackend_ = nullptr;
  int defaultIndex_ = 0;
  std::vector<Port> shownOutputs_;
  std::vector<Port> shownInputs_;
  bool outputsShown_ = false;
  bool inputsShown_ = false;
};

}  // namespace midi
