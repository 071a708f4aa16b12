#pragma once
// Playing the on-screen keyboard with the mouse: a press shows the note, names it and sends its
// Note On; the release sends the Note Off and takes the marks away. The keyboard widget only
// reports where it was pressed; this logic does the rest.
#include <cstdint>
#include <functional>
#include <string>

#include "maps/InstrumentDisplays.h"
#include "midi/MidiState.h"

namespace tz {
class Host;
}

namespace maps {

// The Note On velocity of a mouse note: the channel's velocity times the default dynamic's
// factor, rounded half to even and kept in 1..127.
int32_t MouseVelocity(const midi::State& s, int channel);

class KeyboardPlay {
 public:
  struct Hooks {
    std::function<bool()> OutputReady;      // a port mode other than "All ports close"
    std::function<int16_t()> PanelChannel;  // the channel panel's channel, 0..15
    std::function<void(const std::string&)> ShowNoteName;
  };

  KeyboardPlay(InstrumentDisplays& displays, midi::State& s, tz::Host& host, Hooks hooks);

  // Press at (X, Y) in keyboard units; returns the note pressed, -1 off the keys.
  int32_t MouseDown(double X, double Y);
  void MouseUp();
  // The same for a press at a pixel of the keyboard picture.
  int32_t MouseDownAtPixel(double px, double py);

  int32_t MouseNote() const { return mouseNote_; }

 private:
  InstrumentDisplays& d_;
  midi::State& s_;
  tz::Host& host_;
  Hooks hooks_;
  int32_t mouseNote_ = 60;
  int noteChannel_ = -1;  // the channel the sounding mouse note went to, -1 when none
  bool pressing_ = false;
  bool releasePending_ = false;
  bool down_ = false;
};

}  // namespace maps
