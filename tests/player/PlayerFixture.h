#pragma once
// A player on the virtual clock with a recorder output: every message it sends is kept with the
// virtual time it was sent, so tests assert exact bytes at exact milliseconds.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/ScriptedHost.h"
#include "midi/MidiBackend.h"
#include "midi/MidiState.h"
#include "midi/RecorderBackend.h"
#include "player/Player.h"
#include "player/PlayerView.h"
#include "song/SongTypes.h"

namespace player::test {

// "ms bytes" of one message, e.g. "600 80 3C 40".
inline std::string MessageText(const midi::RecorderBackend::Sent& m) {
  std::string s = std::to_string(m.timeUs / 1000);
  for (uint8_t b : m.bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", b);
    s += hex;
  }
  return s;
}

// Keeps a log of what the player asked the displays to do.
struct LoggingView : PlainPlayerView {
  std::vector<std::string> log;
  void ShowNote(int32_t Nr, int32_t OnOff) override {
    log.push_back("note " + std::to_string(Nr) + " " + std::to_string(OnOff));
  }
  void ShowHammer(int32_t Nr, int32_t OnOff, int16_t Bridge) override {
    log.push_back("hammer " + std::to_string(Nr) + " " + std::to_string(OnOff) + " " + std::to_string(Bridge));
  }
  void SetTopIndex(int index) override {
    log.push_back("top " + std::to_string(index));
    PlainPlayerView::SetTopIndex(index);
  }
};

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() : recorder(clock) {
    std::string error;
    state.MidiOutHandle = recorder.OpenOutput(0, error);
    state.Host = &host;
    state.Clock = &clock;
    player.settings.OutputReady = true;
    header.Pace = 100;
    header.SingleBeatNote = 4;
  }

  void PolySong(int voices, const std::vector<std::string>& text) {
    header.PolyDur = true;
    state.ChannelCount = static_cast<int16_t>(voices);
    lines.clear();
    for (const auto& t : text) lines.push_back({t, 0});
  }

  // "ms  bytes" for every message, e.g. "600 80 3C 40".
  std::vector<std::string> Sent(bool withSetup = false) const {
    std::vector<std::string> out;
    for (const auto& m : recorder.Messages()) {
      const uint8_t status = m.bytes.empty() ? 0 : m.bytes[0];
      if (!withSetup && status >= 0xC0 && status <= 0xCF) continue;
      if (!withSetup && (status & 0xF0) == 0xB0 && m.bytes.size() > 1 && m.bytes[1] == 123) continue;
      out.push_back(MessageText(m));
    }
    return out;
  }

  // The note numbers struck, in order.
  std::vector<int> NotesOn() const {
    std::vector<int> out;
    for (const auto& m : recorder.Messages())
      if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90) out.push_back(m.bytes[1]);
    return out;
  }

  tz::VirtualClock clock;
  tz::ScriptedHost host;
  midi::RecorderBackend recorder;  // outlives the output that state holds
  midi::State state;
  LoggingView view;
  song::SongHeader header;
  song::SongLines lines;
  Player player{state, host, clock, view, header, lines};
};

}  // namespace player::test
