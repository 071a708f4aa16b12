#pragma once
// A backend for tests and benchmarks: its outputs record every message with the clock time it
// was sent; its inputs are fed by the test (Inject), as a keyboard would play them. Ports can be
// made to vanish or to refuse opening, as real devices do.
#include <mutex>
#include <string>
#include <vector>

#include "midi/MidiBackend.h"

namespace tz {
class Clock;
}

namespace midi {

class RecorderBackend : public MidiBackend {
 public:
  struct Sent {
    int64_t timeUs = 0;
    int output = 0;  // index of the output port
    std::vector<uint8_t> bytes;
    bool isLong = false;
  };

  RecorderBackend(const tz::Clock& clock, int outputs = 1, int inputs = 1);
  ~RecorderBackend() override;

  std::string ApiName() const override { return "Recorder"; }
  std::vector<std::string> OutputNames() override;
  std::vector<std::string> InputNames() override;
  std::unique_ptr<MidiOutput> OpenOutput(int index, std::string& error) override;
  std::unique_ptr<MidiInput> OpenInput(int index, InputCallback callback, std::string& error) override;

  // Everything sent so far, in order (safe to call while another thread sends).
  std::vector<Sent> Messages() const;
  void Clear();
  std::vector<double> Volumes() const;

  // Plays a message on input `index` as its device would: to the open input's callback and,
  // when it is connected THRU, to the output it is routed to. Runs on the caller's thread.
  void Inject(int index, const std::vector<uint8_t>& message);
  // A vanished output fails its sends and disappears from the list; opening it fails.
  void SetOutputGone(int index, bool gone);
  // Makes the next opens fail with this text (empty: they succeed).
  void SetOpenError(std::string error);
  int OpenOutputCount() const;
  int OpenInputCount() const;

  class Output;
  class Input;

 private:
  friend class Output;
  friend class Input;
  void Record(int output, const uint8_t* bytes, size_t count, bool isLong);

  const tz::Clock& clock_;
  int outputs_;
  int inputs_;
  mutable std::mutex mutex_;
  std::vector<Sent> sent_;
  std::vector<double> volumes_;
  std::vector<bool> gone_;
  std::string openError_;
  std::vector<Output*> openOutputs_;
  std::vector<Input*> openInputs_;
};

}  // namespace midi
