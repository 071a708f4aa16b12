#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/PerformanceSettings.h"
#include "common/ScriptedHost.h"
#include "midi/Settings.h"

namespace {

struct Perf {
  midi::State s;
  tz::ScriptedHost host;
  app::PerformanceSettings p{s, host};
  int changes = 0;
  Perf() {
    p.OnPanelChanged = [this] { ++changes; };
  }
  void Type(int field, const std::string& text) {
    p.Text[field] = text;
    int key = 13;
    p.KeyPress(field, key);
  }
};

TEST(PerformanceFields, OnlyDigitsAndBackspacePassAndEnterStores) {
  Perf f;
  const struct {
    int key;
    bool passes;
  } keys[] = {{'0', true}, {'9', true}, {8, true}, {'a', false}, {'-', false}, {'.', false}, {' ', false}, {13, false}};
  for (const auto& k : keys) {
    int code = k.key;
    EXPECT_EQ(f.p.KeyPress(1, code), k.passes) << k.key;
    EXPECT_EQ(code, k.passes ? k.key : 0) << k.key;
  }
  f.Type(0, "41");
  f.Type(1, "90");
  f.Type(2, "1");
  EXPECT_EQ(f.s.ChannelInstrument[0], (std::array<int16_t, 5>{40, 90, 1, 68, 1}));  // 0.75 rounds to 1
  EXPECT_TRUE(f.s.ProgramsDirty);
  EXPECT_TRUE(f.host.shown.empty());
}

TEST(PerformanceFields, OutOfRangeEntriesShowTheirMessageAndStoreNothing) {
  const struct {
    int field;
    const char* text;
    const char* message;
  } cases[] = {
      {0, "129", "Instrument range is 1-128."},
      {0, "0", "Instrument range is 1-128."},
      {0, "", "Instrument range is 1-128."},
      {1, "128", "Note ON velocity range is 1-127."},
      {1, "0", "Note ON velocity range is 1-127."},
      {2, "200", "Note OFF velocity range is 1-127."},
      {2, "99999", "Note OFF velocity range is 1-127."},
  };
  for (const auto& c : cases) {
    Perf f;
    f.Type(c.field, c.text);
    ASSERT_EQ(f.host.MessageTexts(), std::vector<std::string>{c.message}) << c.text;
    EXPECT_EQ(f.host.shown[0].icon, tz::Icon::Exclamation);
    EXPECT_EQ(f.s.ChannelInstrument[0], (std::array<int16_t, 5>{0, 90, 64, 68, 48}));
    EXPECT_FALSE(f.s.ProgramsDirty);
    EXPECT_EQ(f.p.Text[c.field], c.text);  // the field keeps the rejected text
  }
}

TEST(PerformanceFields, SteppersWrapAround) {
  const struct {
    int field;
    const char* shown;
    int value;
    const char* result;
  } cases[] = {
      {0, "128", -1, "1"}, {0, "1", 1, "128"},  {0, "5", -1, "6"}, {0, "5", 1, "4"},
      {1, "1", 1, "127"},  {1, "127", -1, "1"}, {2, "", -1, "1"},  {2, "64", 1, "63"},
  };
  for (const auto& c : cases) {
    Perf f;
    f.p.Text[c.field] = c.shown;
    f.p.StepperChanged(c.field, c.value);
    EXPECT_EQ(f.p.Text[c.field], c.result) << c.shown << " " << c.value;
    const int stored = c.field == 0 ? f.s.ChannelInstrument[0][0] + 1 : f.s.ChannelInstrument[0][c.field];
    EXPECT_EQ(std::to_string(stored), c.result);
  }
  Perf f;
  f.p.StepperChanged(0, 0);  // the reset to 0 does nothing
  EXPECT_EQ(f.p.Text[0], "1");
  EXPECT_EQ(f.changes, 0);
}

TEST(PerformanceChannel, ClicksStepWithinTheSixteenChannels) {
  const struct {
    bool right;
    int from;
    int button;
    int to;
  } cases[] = {
      {true, 15, 2, 15}, {true, 15, 1, 14},  {true, 0, 1, 0}, {true, 3, 2, 4}, {false, 3, 1, 4},
      {false, 3, 2, 2},  {false, 15, 1, 15}, {true, 3, 3, 3}, {true, 3, 0, 3},
  };
  for (const auto& c : cases) {
    Perf f;
    f.s.ChannelClickIncrease = c.right;
    f.s.ChannelInstrument[c.to] = {9, 100, 30, 75, 22};
    f.p.ShowChannel(c.from);
    f.p.MouseDown(c.button);
    EXPECT_EQ(f.p.PanelChannel, c.to) << c.from << " button " << c.button;
    EXPECT_EQ(f.p.FrameTag(), std::to_string(c.to));
    EXPECT_EQ(f.p.FrameCaption(), "Channel " + std::to_string(c.to + 1) + " (right or left-click for other channels)");
    EXPECT_EQ(f.p.Text, (std::array<std::string, 3>{"10", "100", "30"}));
  }
}

TEST(PerformanceChannel, TypedValuesAreStoredForTheChannelBeingLeft) {
  Perf f;
  f.p.Text = {"20", "300", "50"};  // the velocity is out of range
  f.p.MouseDown(2);
  EXPECT_EQ(f.s.ChannelInstrument[0], (std::array<int16_t, 5>{19, 90, 50, 68, 38}));
  EXPECT_EQ(f.host.MessageTexts(), std::vector<std::string>{"Note ON velocity range is 1-127."});
  EXPECT_EQ(f.host.eventCalls, 3);
  EXPECT_EQ(f.p.PanelChannel, 1);
  EXPECT_EQ(f.p.Text, (std::array<std::string, 3>{"1", "90", "64"}));
}

TEST(PerformanceMenus, DefaultDynamicChecksOneEntryAndNamesIt) {
  Perf f;
  f.p.DefaultDynamicCommand(3);
  EXPECT_EQ(f.s.DefaultDynamic, 4);
  EXPECT_EQ(f.p.DynamicCaption(), "Default &dynamic =  mf");
  f.p.DefaultDynamicCommand(0);
  EXPECT_EQ(f.p.DynChecked, (std::array<bool, 6>{true, false, false, false, false, false}));
  EXPECT_EQ(f.p.DynamicCaption(), "Default &dynamic =  pp");
  EXPECT_EQ(f.p.DynCaption(3), "Mezzo-forte (mf)\t1");
  EXPECT_EQ(f.p.DynCaption(4), "Forte (f)\t1.13");
}

TEST(PerformanceMenus, SlurFactorRecomputesEveryChannel) {
  Perf f;
  f.s.ChannelInstrument[7] = {0, 100, 31, 0, 0};
  f.host.inputs = {std::string("1"), std::nullopt, std::string(""), std::string("abc"), std::string("1e6")};
  f.p.SlurFactorCommand();
  EXPECT_EQ(f.host.shown[0].text, app::kSlurPrompt);
  EXPECT_EQ(f.host.shown[0].defaultText, "0.75");
  EXPECT_FLOAT_EQ(f.s.SlurVelocityFactor, 1.0f);
  for (const auto& row : f.s.ChannelInstrument) {
    EXPECT_EQ(row[3], row[1]);
    EXPECT_EQ(row[4], row[2]);
  }
  EXPECT_EQ(f.p.SlurFactorCaption(), "&Slur velocity factor... = 1");
  f.p.SlurFactorCommand();  // cancel
  f.p.SlurFactorCommand();  // empty
  EXPECT_FLOAT_EQ(f.s.SlurVelocityFactor, 1.0f);
  f.p.SlurFactorCommand();  // text without a number is 0
  EXPECT_FLOAT_EQ(f.s.SlurVelocityFactor, 0.0f);
  EXPECT_EQ(f.s.ChannelInstrument[7][3], 0);
  f.p.SlurFactorCommand();  // too large for the table: refused
  EXPECT_FLOAT_EQ(f.s.SlurVelocityFactor, 0.0f);
  EXPECT_EQ(f.host.MessageTexts(), std::vector<std::string>{"Invalid value."});
}

TEST(PerformanceMenus, NoteOffDelayAcceptsZeroToTen) {
  const struct {
    const char* typed;
    std::optional<int> stored;
  } cases[] = {
      {"2.5", 2},
      {"3.5", 4},
      {"10", 10},
      {"0", 0},
      {"abc", 0},
      {"7ms", 7},
      {"11", std::nullopt},
      {"-1", std::nullopt},
      {"99999", std::nullopt},
      {"1e300", std::nullopt},
  };
  for (const auto& c : cases) {
    Perf f;
    f.s.NoteOffDelay = 5;
    f.host.inputs.push_back(std::string(c.typed));
    f.p.NoteOffDelayCommand();
    EXPECT_EQ(f.host.shown[0].text, app::kNoteOffDelayPrompt);
    EXPECT_EQ(f.host.shown[0].defaultText, "5");
    if (c.stored) {
      EXPECT_EQ(f.s.NoteOffDelay, *c.stored) << c.typed;
      EXPECT_EQ(f.p.NoteOffDelayCaption(), "Note OFF/ON delay = " + std::to_string(*c.stored) + "ms...");
      EXPECT_TRUE(f.host.MessageTexts().empty());
    } else {
      EXPECT_EQ(f.s.NoteOffDelay, 5) << c.typed;
      EXPECT_EQ(f.host.MessageTexts(), std::vector<std::string>{"Invalid value."}) << c.typed;
    }
  }
}

TEST(PerformanceMenus, StartUpFillsThePanelAndTheSwitches) {
  Perf f;
  f.s.ChannelInstrument[0] = {0, 90, 64, 68, 48};
  f.s.DefaultDynamic = 2;
  midi::WindowSettings w;
  w.ResetAllControllers = false;
  w.IgnoreNestErrors = true;
  f.p.ApplyStartup(w);
  EXPECT_EQ(f.p.Text, (std::array<std::string, 3>{"1", "90", "64"}));
  EXPECT_EQ(f.p.FrameCaption(), "Channel 1 (right or left-click for other channels)");
  EXPECT_TRUE(f.p.DynChecked[1]);
  EXPECT_FALSE(f.p.ResetAllChecked);
  EXPECT_TRUE(f.p.MisMatchIgnoreChecked);
  f.p.ToggleResetAll();
  f.p.ToggleMisMatchIgnore();
  f.p.ToggleDisplayStats();
  midi::WindowSettings back;
  f.p.StoreSwitches(back);
  EXPECT_TRUE(back.ResetAllControllers);
  EXPECT_FALSE(back.IgnoreNestErrors);
  EXPECT_TRUE(f.p.DisplayStats);
}

}  // namespace
