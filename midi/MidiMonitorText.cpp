#include "midi/MidiMonitorText.h"

#include <cstdio>

#include "midi/MidiInCallback.h"
#include "song/Notation.h"

namespace midi {
namespace {

std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", v);
  return buf;
}

// The two callback parameters of a system-exclusive message: its first four bytes packed low
// byte first, and its length.
std::string LongDataText(const std::vector<uint8_t>& m) {
  uint32_t packed = 0;
  for (size_t i = 0; i < m.size() && i < 4; ++i) packed |= uint32_t(m[i]) << (8 * i);
  return "longdata " + Hex(packed) + " " + Hex(static_cast<uint32_t>(m.size()));
}

MonitorInfo ShortText(const std::vector<uint8_t>& m) {
  MonitorInfo info;
  if (m.empty()) return info;
  const uint8_t status = m[0];
  const uint8_t d1 = m.size() > 1 ? m[1] : 0;
  const uint8_t d2 = m.size() > 2 ? m[2] : 0;
  if (status >= 0xF0) return info;
  if (status >= 0x80 && status <= 0x9F) {
    info.isNote = true;
    info.note = d1;
    info.onOff = (status >= 0x90 && d2 != 0) ? 1 : 0;
    info.text = std::string("Status : Note ") + (info.onOff ? "On" : "Off") + "\r\nNoteNr : " + song::MidiNoteName(d1) +
                "\r\nVelo   : " + std::to_string(d2);
  } else if (status >= 0xB0 && status <= 0xBF) {
    info.text = "Status : Controller Change";
  } else if (status >= 0xC0 && status <= 0xCF) {
    info.text = "Status : Program Change";
  } else if (status >= 0xE0 && status <= 0xEF) {
    info.text = "Status : Bender Change";
  }
  return info;
}

}  // namespace

MonitorInfo MonitorText(int kind, const std::vector<uint8_t>& message) {
  switch (kind) {
    case kMimOpen: return {"open"};
    case kMimClose: return {"close"};
    case kMimData: return ShortText(message);
    case kMimLongData: return {LongDataText(message)};
    default: return {"???"};
  }
}

}  // namespace midi
