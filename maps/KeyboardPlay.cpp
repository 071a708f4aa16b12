#include "maps/KeyboardPlay.h"

#include <algorithm>

#include "common/Host.h"
#include "common/Rounding.h"
#include "maps/Keyboard.h"
#include "midi/Midi.h"
#include "midi/ShortMessages.h"
#include "midi/Velocity.h"
#include "song/Notation.h"

namespace maps {

int32_t MouseVelocity(const midi::State& s, int channel) {
  const int dyn = std::clamp<int>(s.DefaultDynamic, 1, 6);
  const float factor = s.DynFactors[dyn - 1];
  try {
    return std::clamp<int32_t>(midi::VelocityProduct(s.ChannelInstrument[channel][1], factor), 1, 127);
  } catch (const tz::OverflowError&) {
    return factor > 0 ? 127 : 1;  // a factor far out of range still plays the note
  }
}

KeyboardPlay::KeyboardPlay(InstrumentDisplays& displays, midi::State& s, tz::Host& host, Hooks hooks)
    : d_(displays), s_(s), host_(host), hooks_(std::move(hooks)) {}

int32_t KeyboardPlay::MouseDownAtPixel(double px, double py) {
  const QPointF u = keyboard::PixelToUnits(QPointF(px, py));
  return MouseDown(u.x(), u.y());
}

int32_t KeyboardPlay::MouseDown(double X, double Y) {
  // A release that arrives while pending events run here is handled once the press is done.
  pressing_ = true;
  releasePending_ = false;
  host_.DoEvents();
  const int32_t note = KeyboardNoteAt(d_.keyboardPicture.Picture(), X, Y);
  if (note >= 0) {
    down_ = true;
    mouseNote_ = note;
    noteChannel_ = -1;
    ShowNote(d_, note, 1);
    ShowHammerIfShown(d_, note, 1, -1);
    if (hooks_.ShowNoteName) hooks_.ShowNoteName(song::MidiNoteName(note));
    if (hooks_.OutputReady && hooks_.OutputReady()) {
      const int channel = std::clamp<int>(hooks_.PanelChannel ? hooks_.PanelChannel() : 0, 0, 15);
      if (s_.ProgramsDirty) {
        midi::SendProgramChange(s_, static_cast<int16_t>(channel));
        host_.DoEvents();
        s_.ProgramsDirty = false;
      }
      s_.MonoChannel = static_cast<int16_t>(channel);
      midi::SendShortMsg(s_, midi::NoteOn(channel, note, MouseVelocity(s_, channel)));
      noteChannel_ = channel;
    }
  }
  pressing_ = false;
  if (releasePending_) {
    releasePending_ = false;
    MouseUp();
  }
  return note;
}

void KeyboardPlay::MouseUp() {
  if (pressing_) {
    releasePending_ = true;
    return;
  }
  if (!down_) return;  // the press was off the keys
  down_ = false;
  if (hooks_.OutputReady && hooks_.OutputReady()) {
    // The Note Off goes where its Note On went.
    const int channel =
        noteChannel_ >= 0 ? noteChannel_ : std::clamp<int>(hooks_.PanelChannel ? hooks_.PanelChannel() : 0, 0, 15);
    midi::SendShortMsg(s_, midi::NoteOff(channel, mouseNote_, s_.ChannelInstrument[channel][2]));
  }
  noteChannel_ = -1;
  ShowNote(d_, mouseNote_, 0);
  ShowHammerIfShown(d_, mouseNote_, 0, 0);
}

}  // namespace maps
