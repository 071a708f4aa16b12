#pragma once
// An output port that prints each message instead of sending it: the time in whole ms since the
// click, a tab, then the bytes as they would go on the wire ("600\t80 3C 40").
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "midi/MidiBackend.h"

namespace tz {
class Clock;
}

namespace cli {

// Bytes a short message occupies on the wire, judged from its status byte.
size_t WireLength(uint8_t status);
// "80 3C 40": two-digit upper-case hex separated by single blanks.
std::string HexBytes(const uint8_t* bytes, size_t count);

class EventPrinter : public midi::MidiOutput {
 public:
  EventPrinter(std::ostream& out, const tz::Clock& clock) : out_(out), clock_(clock) {}
  // The moment of the click; times are printed relative to it.
  void SetStartUs(int64_t us) { startUs_ = us; }

  bool SendShort(const uint8_t* bytes, size_t count) override;
  bool SendLong(const std::vector<uint8_t>& message) override;
  bool SetVolume(double) override { return true; }  // a volume is no message of the song
  std::string Name() const override { return "events"; }

 private:
  void Print(const uint8_t* bytes, size_t count);

  std::ostream& out_;
  const tz::Clock& clock_;
  int64_t startUs_ = 0;
};

}  // namespace cli
