#pragma once
// What the main window shows of a message arriving on the input in callback mode: a short text
// for the "Midi port:" label and, for notes, the key to mark.
#include <cstdint>
#include <string>
#include <vector>

namespace midi {

struct MonitorInfo {
  std::string text;  // "" leaves the label as it was
  bool isNote = false;
  int32_t note = 0;
  int32_t onOff = 0;
};

// `kind` is one of the kMim* values of MidiInCallback.h.
MonitorInfo MonitorText(int kind, const std::vector<uint8_t>& message);

}  // namespace midi
