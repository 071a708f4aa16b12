#pragma once
// One RtMidi API (ALSA or JACK on Linux, WinMM, CoreMIDI) as a MidiBackend. Port names are the
// API's own ("midi-monitor:input"); the MIDI system shows them with the API in front. Sends are
// serialised per port (the input thread and the GUI thread may both send), the lock held only
// for the send itself.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "midi/MidiBackend.h"

namespace midi {

class RtMidiBackend : public MidiBackend {
 public:
  // The APIs RtMidi was built with, by RtMidi's own names ("alsa", "jack", ...).
  static std::vector<std::string> CompiledApis();
  // nullptr with RtMidi's error text when the API does not work here (no ALSA sequencer, no
  // JACK server reachable).
  static std::unique_ptr<RtMidiBackend> Create(const std::string& api, std::string& error);
  ~RtMidiBackend() override;

  std::string ApiName() const override { return apiName_; }
  std::vector<std::string> OutputNames() override;
  std::vector<std::string> InputNames() override;
  std::unique_ptr<MidiOutput> OpenOutput(int index, std::string& error) override;
  std::unique_ptr<MidiInput> OpenInput(int index, InputCallback callback, std::string& error) override;
  std::unique_ptr<MidiOutput> OpenOutputNamed(const std::string& name, std::string& error) override;
  std::unique_ptr<MidiInput> OpenInputNamed(const std::string& name, InputCallback callback,
                                            std::string& error) override;

  // No RtMidi client stays open between calls: listing opens one for the listing, and each
  // open port holds its own.
 private:
  RtMidiBackend(int api, std::string apiName);
  int api_;
  std::string apiName_;
  std::vector<std::string> outputNames_;  // as last listed
  std::vector<std::string> inputNames_;
};

}  // namespace midi
