#pragma once
// Typed channel messages. Each builds the three values of a short message; SendShortMsg(state,
// message) is the one path that sends it (and records it while a recording runs). The values are
// packed as a raw "[Midi" line packs them: a channel or value out of range runs into the next
// byte, exactly as the same numbers typed by hand would.
#include <cstdint>

namespace midi {

struct State;

struct ShortMsg {
  int32_t status = 0;
  int32_t data1 = 0;
  int32_t data2 = 0;
};

// Status bytes of channel 0.
inline constexpr int32_t kNoteOffStatus = 0x80;
inline constexpr int32_t kNoteOnStatus = 0x90;
inline constexpr int32_t kControlChangeStatus = 0xB0;
inline constexpr int32_t kProgramChangeStatus = 0xC0;

// Controller numbers.
inline constexpr int32_t kControllerVolume = 7;
inline constexpr int32_t kControllerPan = 10;
inline constexpr int32_t kControllerLegatoFootswitch = 68;
inline constexpr int32_t kControllerResetAll = 121;
inline constexpr int32_t kControllerAllNotesOff = 123;

constexpr ShortMsg NoteOn(int32_t channel, int32_t note, int32_t velocity) {
  return {kNoteOnStatus + channel, note, velocity};
}
constexpr ShortMsg NoteOff(int32_t channel, int32_t note, int32_t velocity) {
  return {kNoteOffStatus + channel, note, velocity};
}
constexpr ShortMsg ControlChange(int32_t channel, int32_t controller, int32_t value) {
  return {kControlChangeStatus + channel, controller, value};
}
constexpr ShortMsg ProgramChange(int32_t channel, int32_t program) {
  return {kProgramChangeStatus + channel, program, 0};
}

// Sends `message` without touching the state's MsgStatus, MsgData1 and MsgData2, so the playback
// thread and the window can send at the same time.
void SendShortMsg(State& s, const ShortMsg& message);

}  // namespace midi
