#pragma once
// The module's state wired to a recorder backend, a virtual clock and a scripted host.
#include <cstdio>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/ScriptedHost.h"
#include "midi/Midi.h"
#include "midi/MidiBackend.h"
#include "midi/RecorderBackend.h"

namespace tztest {

struct MidiRig {
  tz::VirtualClock clock;
  tz::ScriptedHost host;
  midi::MidiSystem system;
  midi::RecorderBackend* recorder = nullptr;
  midi::State s;

  explicit MidiRig(int outputs = 2, int inputs = 1) {
    auto backend = std::make_unique<midi::RecorderBackend>(clock, outputs, inputs);
    recorder = backend.get();
    system.AddBackend(std::move(backend));
    system.SetDefaultOutput(recorder, 0);
    s.System = &system;
    s.Clock = &clock;
    s.Host = &host;
    s.MidiOutDevice = 0;
    s.MidiInDevice = 0;
  }
  ~MidiRig() {
    midi::MidiInPort(s, "close");
    midi::MidiOutPort(s, "close");
  }

  void Send(int status, int data1, int data2) {
    s.MsgStatus = status;
    s.MsgData1 = data1;
    s.MsgData2 = data2;
    midi::SendShortMsg(s);
  }
};

inline std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  for (uint8_t b : bytes) {
    char cell[4];
    std::snprintf(cell, sizeof cell, "%02X", b);
    if (!text.empty()) text += ' ';
    text += cell;
  }
  return text;
}

inline std::vector<std::string> SentHex(const midi::RecorderBackend& recorder) {
  std::vector<std::string> out;
  for (const auto& m : recorder.Messages()) out.push_back(Hex(m.bytes));
  return out;
}

}  // namespace tztest
