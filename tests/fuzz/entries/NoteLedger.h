#pragma once
// An output that checks what a playback sends: no data byte of 128 or more, and which notes
// are sounding (note on; note off or a note on of velocity 0; All Notes Off on the channel).
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/MidiBackend.h"

namespace tzfuzz {

class NoteLedger {
 public:
  // Accounts one short message; false when a data byte has its top bit set.
  bool Take(const uint8_t* bytes, size_t count) {
    for (size_t i = 1; i < count; ++i)
      if (bytes[i] >= 0x80) return false;
    if (count < 3) return true;
    const int channel = bytes[0] & 0x0F;
    switch (bytes[0] & 0xF0) {
      case 0x90: sounding_[channel].set(bytes[1], bytes[2] != 0); break;
      case 0x80: sounding_[channel].reset(bytes[1]); break;
      case 0xB0:
        if (bytes[1] == 123) sounding_[channel].reset();
        break;
      default: break;
    }
    return true;
  }
  // "channel note" of every note still sounding.
  std::vector<std::string> Sounding() const {
    std::vector<std::string> out;
    for (int c = 0; c < 16; ++c)
      for (int n = 0; n < 128; ++n)
        if (sounding_[c].test(n)) out.push_back(std::to_string(c) + " " + std::to_string(n));
    return out;
  }

 private:
  std::array<std::bitset<128>, 16> sounding_{};
};

// A MidiOutput that feeds a ledger and counts the messages with a bad data byte.
class LedgerOutput : public midi::MidiOutput {
 public:
  explicit LedgerOutput(NoteLedger& ledger, int& badBytes) : ledger_(ledger), badBytes_(badBytes) {}
  bool SendShort(const uint8_t* bytes, size_t count) override {
    if (!ledger_.Take(bytes, count)) ++badBytes_;
    return true;
  }
  bool SendLong(const std::vector<uint8_t>&) override { return true; }
  bool SetVolume(double) override { return true; }
  std::string Name() const override { return "ledger"; }

 private:
  NoteLedger& ledger_;
  int& badBytes_;
};

}  // namespace tzfuzz
