#include <gtest/gtest.h>

#include "midi/MidiInCallback.h"
#include "midi/MidiMonitorText.h"

namespace {

struct Case {
  std::vector<uint8_t> message;
  const char* text;
  bool isNote;
  int onOff;
};

TEST(MonitorText, DescribesEachKindOfShortMessage) {
  const Case cases[] = {
      {{0x90, 60, 64}, "Status : Note On\r\nNoteNr : C4\r\nVelo   : 64", true, 1},
      {{0x90, 61, 0}, "Status : Note Off\r\nNoteNr : C#4\r\nVelo   : 0", true, 0},  // velocity 0 releases
      {{0x81, 69, 64}, "Status : Note Off\r\nNoteNr : A4\r\nVelo   : 64", true, 0},
      {{0xB0, 7, 100}, "Status : Controller Change", false, 0},
      {{0xC3, 24}, "Status : Program Change", false, 0},
      {{0xE0, 0, 64}, "Status : Bender Change", false, 0},
      {{0xD0, 30}, "", false, 0},  // channel pressure leaves the label as it was
      {{0xFE}, "", false, 0},      // active sensing is not shown
      {{0xF8}, "", false, 0},
  };
  for (const auto& c : cases) {
    const auto info = midi::MonitorText(midi::kMimData, c.message);
    EXPECT_EQ(info.text, c.text) << int(c.message[0]);
    EXPECT_EQ(info.isNote, c.isNote) << int(c.message[0]);
    if (c.isNote) {
      EXPECT_EQ(info.onOff, c.onOff);
      EXPECT_EQ(info.note, c.message[1]);
    }
  }
}

TEST(MonitorText, OpenCloseAndSystemExclusive) {
  EXPECT_EQ(midi::MonitorText(midi::kMimOpen, {}).text, "open");
  EXPECT_EQ(midi::MonitorText(midi::kMimClose, {}).text, "close");
  EXPECT_EQ(midi::MonitorText(midi::kMimLongData, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}).text, "longdata 97F7EF0 6");
  EXPECT_EQ(midi::MonitorText(12345, {}).text, "???");
}

}  // namespace
