#include <cstdio>

#include <gtest/gtest.h>

#include "common/Clock.h"
#include "common/ScriptedHost.h"
#include "maps/Keyboard.h"
#include "maps/KeyboardPlay.h"
#include "midi/Midi.h"
#include "midi/RecorderBackend.h"

namespace {

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  for (uint8_t b : bytes) {
    char cell[4];
    std::snprintf(cell, sizeof cell, "%02X", b);
    text += (text.empty() ? "" : " ") + std::string(cell);
  }
  return text;
}

class MousePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    maps::PrepareDisplays(d);
    d.keyboardPicture.SetVisible(true);
    for (auto& ch : s.ChannelInstrument) ch = {0, 90, 64, 0, 0};
    std::string error;
    s.MidiOutHandle = recorder.OpenOutput(0, error);
    s.Host = &host;
  }

  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const auto& m : recorder.Messages()) out.push_back(Hex(m.bytes));
    return out;
  }

  maps::KeyboardPlay Player() {
    return maps::KeyboardPlay(d, s, host,
                              {[this] { return outputReady; }, [this] { return channel; },
                               [this](const std::string& name) { label = name; }});
  }

  tz::VirtualClock clock;
  midi::RecorderBackend recorder{clock, 1, 0};
  midi::State s;
  tz::ScriptedHost host;
  maps::InstrumentDisplays d;
  bool outputReady = true;
  int16_t channel = 0;
  std::string label = "C4";
};

TEST_F(MousePlay, ClickAtMiddleCMarksPlaysAndNamesIt) {
  auto play = Player();
  label.clear();
  EXPECT_EQ(play.MouseDown(245, 20), 60);
  EXPECT_EQ(label, "C4");
  EXPECT_NE(d.keyboardPicture.Screen(), d.keyboardPicture.Picture());
  EXPECT_GE(host.eventCalls, 1);
  play.MouseUp();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"90 3C 5A", "80 3C 40"}));
  EXPECT_EQ(d.keyboardPicture.Screen(), d.keyboardPicture.Picture());
  EXPECT_EQ(d.Staff.staffPicture.Screen(), d.Staff.staffPicture.Picture());
  EXPECT_EQ(label, "C4");  // the name stays after the release
}

TEST_F(MousePlay, WithoutOutputTheNoteIsShownButNotSounded) {
  outputReady = false;
  auto play = Player();
  EXPECT_EQ(play.MouseDown(251, 10), 61);
  EXPECT_EQ(label, "C#4");
  EXPECT_NE(d.keyboardPicture.Screen(), d.keyboardPicture.Picture());
  play.MouseUp();
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MousePlay, DirtyProgramsGoFirstOnThePanelChannel) {
  channel = 2;
  s.ChannelInstrument[2] = {15, 100, 30, 0, 0};
  s.ProgramsDirty = true;
  auto play = Player();
  play.MouseDown(245, 20);
  EXPECT_FALSE(s.ProgramsDirty);
  EXPECT_EQ(s.MonoChannel, 2);
  channel = 5;  // changed while the key is held: the Note Off still goes where the note is
  play.MouseUp();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"C2 0F", "92 3C 64", "82 3C 1E"}));
}

TEST_F(MousePlay, ReleaseDuringThePressIsHandledAfterIt) {
  auto play = Player();
  host.onEvents = [&] {
    host.onEvents = nullptr;
    play.MouseUp();  // a quick click: the release waits among the pending events
  };
  play.MouseDown(245, 20);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"90 3C 5A", "80 3C 40"}));
  EXPECT_EQ(d.keyboardPicture.Screen(), d.keyboardPicture.Picture());
}

TEST_F(MousePlay, PressOffTheKeysDoesNothing) {
  auto play = Player();
  EXPECT_EQ(play.MouseDownAtPixel(-3, 10), -1);
  play.MouseUp();
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(d.keyboardPicture.Screen(), d.keyboardPicture.Picture());
}

TEST(MouseVelocity, ChannelVelocityTimesTheDynamicFactor) {
  struct Case {
    int16_t velocity;
    float factor;
    int expected;
  };
  const Case cases[] = {{90, 1.0f, 90}, {90, 0.75f, 68}, {127, 1.28f, 127}, {90, 0.85f, 76},
                        {0, 1.0f, 1},   {1, 0.53f, 1},   {100, 1.28f, 127}, {99, 1.13f, 112}};
  for (const Case& c : cases) {
    midi::State s;
    s.ChannelInstrument[3][1] = c.velocity;
    s.DefaultDynamic = 2;
    s.DynFactors[1] = c.factor;
    EXPECT_EQ(maps::MouseVelocity(s, 3), c.expected) << c.velocity << " x " << c.factor;
  }
}

}  // namespace
