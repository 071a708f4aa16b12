#include <gtest/gtest.h>

#include "common/IniFileFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/IniFile.h"
#include "common/NumberText.h"
#include "common/ScriptedHost.h"
#include "common/TextUtil.h"
#include "midi/Settings.h"

namespace fs = std::filesystem;

namespace {

class SettingsTest : public IniFileFixture {
 protected:
  void Read() { midi::ReadStartupSettings(s_, w_, file_, &host_); }
  void ExpectDefaults() {
    EXPECT_FLOAT_EQ(s_.SlurVelocityFactor, 0.75f);
    for (int n = 0; n < 16; ++n) {
      const std::array<int16_t, 5> row{0, 90, 64, 68, 48};
      EXPECT_EQ(s_.ChannelInstrument[n], row) << "channel " << n;
    }
    const std::array<float, 6> dyn{0.53f, 0.7f, 0.85f, 1.0f, 1.13f, 1.28f};
    EXPECT_EQ(s_.DynFactors, dyn);
    EXPECT_EQ(s_.DefaultDynamic, 4);
    EXPECT_EQ(s_.NoteOffDelay, 0);
    EXPECT_TRUE(w_.ResetAllControllers);
    EXPECT_FALSE(w_.IgnoreNestErrors);
    EXPECT_TRUE(w_.KeepMidiDrums);
    EXPECT_EQ(s_.MidiVolume, 4);
    EXPECT_TRUE(s_.ChannelClickIncrease);
    EXPECT_EQ(fs::path(w_.FRETMAP).filename(), "Guitar.frt");
    EXPECT_EQ(fs::path(w_.HDMAP).filename(), "15-14B.dlc");
  }
  // Starts from values that are not the defaults, so a read that forgets a key shows.
  void Scramble() {
    s_.SlurVelocityFactor = 3;
    for (auto& row : s_.ChannelInstrument) row = {0, 90, 64, 1, 1};
    s_.DynFactors.fill(9);
    s_.DefaultDynamic = 6;
    s_.NoteOffDelay = 9;
    s_.MidiVolume = 1;
    s_.ChannelClickIncrease = false;
    w_.ResetAllControllers = false;
    w_.IgnoreNestErrors = true;
  }
  midi::State s_;
  midi::WindowSettings w_;
  tz::ScriptedHost host_;
};

TEST_F(SettingsTest, AFirstRunWithoutAFileStartsWithTheDefaults) {
  Scramble();
  Read();
  ExpectDefaults();
  // 1 + 48 + 9 keys of "Midi" and 6 of "General", each read followed by letting events run.
  EXPECT_EQ(host_.eventCalls, 64);
}

TEST_F(SettingsTest, AFileFullOfGarbageStartsWithTheDefaults) {
  std::string garbage = "\x01\x02garbage\r\n[Midi]\r\n=\r\n[[[\r\n";
  const char* keys[] = {"SlurVelocityFactor", "DynFactorPP", "DynFactorP",     "DynFactorMP",  "DynFactorMF",
                        "DynFactorF",         "DynFactorFF", "DefaultDynamic", "NoteOffDelay", "ResetAllControllers"};
  for (const char* k : keys) garbage += std::string(k) + "=zz%\xff\r\n";
  for (int n = 0; n < 16; ++n)
    for (const char* k : {"INSTRUMENT", "VELOCITY", "NOTEOFFVELOCITY"}) garbage += midi::ChannelKey(k, n) + "=&Hzz\r\n";
  garbage +=
      "[General]\r\nMidiVolume=1e99\r\nChannelClickIncrease=\xfe\r\nIgnoreNestErrors=maybe\r\n"
      "FRETMAP=\r\nHDMAP=\r\n";
  Put(garbage);
  Scramble();
  Read();
  ExpectDefaults();
}

TEST_F(SettingsTest, ValuesOutOfRangeFallBackToTheDefaults) {
  Put("[Midi]\r\nINSTRUMENT=128\r\nVELOCITY=0\r\nNOTEOFFVELOCITY=-5\r\nINSTRUMENT1=99999\r\n"
      "VELOCITY1=128\r\nNOTEOFFVELOCITY1=70000\r\nDefaultDynamic=7\r\nNoteOffDelay=11\r\n"
      "SlurVelocityFactor=1000\r\nDynFactorMF=1e50\r\n[General]\r\nMidiVolume=8\r\n");
  Read();
  EXPECT_FLOAT_EQ(s_.SlurVelocityFactor, 0.75f);  // 127 x 1000 would not fit the table
  const std::array<int16_t, 5> row{0, 90, 64, 68, 48};
  EXPECT_EQ(s_.ChannelInstrument[0], row);
  EXPECT_EQ(s_.ChannelInstrument[1], row);
  EXPECT_FLOAT_EQ(s_.DynFactors[3], 1.0f);
  EXPECT_EQ(s_.DefaultDynamic, 4);
  EXPECT_EQ(s_.NoteOffDelay, 0);
  EXPECT_EQ(s_.MidiVolume, 4);
}

TEST_F(SettingsTest, ValueFormsOfTheStartUpKeys) {
  Put("[midi]\r\nslurvelocityfactor=-1\r\nINSTRUMENT=5\r\nVELOCITY=100abc\r\nNOTEOFFVELOCITY=&H40\r\n"
      "INSTRUMENT15=127.5\r\nVELOCITY15=2.5\r\nNOTEOFFVELOCITY15=  \r\nDynFactorPP=0.6\r\n"
      "NoteOffDelay=10ms\r\nResetAllControllers=0\r\n"
      "[General]\r\nIgnoreNestErrors=tRUE\r\nMidiVolume=7\r\nChannelClickIncrease=left\r\n"
      "FRETMAP=/maps/My Guitar.frt\r\nHDMAP=/maps/x.dlc\r\n");
  Read();
  EXPECT_FLOAT_EQ(s_.SlurVelocityFactor, -1.0f);  // no range is enforced on the factor
  // The slurred columns are limited to a data byte: a negative factor makes them 0.
  const std::array<int16_t, 5> ch0{5, 100, 64, 0, 0};
  EXPECT_EQ(s_.ChannelInstrument[0], ch0);
  // 127.5 rounds to 128, out of range; 2.5 rounds to 2; a blank value is empty and keeps 64.
  const std::array<int16_t, 5> ch15{0, 2, 64, 0, 0};
  EXPECT_EQ(s_.ChannelInstrument[15], ch15);
  EXPECT_FLOAT_EQ(s_.DynFactors[0], 0.6f);
  EXPECT_EQ(s_.DefaultDynamic, 2);  // own factors but no default dynamic: p
  EXPECT_EQ(s_.NoteOffDelay, 10);
  EXPECT_FALSE(w_.ResetAllControllers);
  EXPECT_TRUE(w_.IgnoreNestErrors);
  EXPECT_EQ(s_.MidiVolume, 7);
  EXPECT_FALSE(s_.ChannelClickIncrease);
  EXPECT_EQ(w_.FRETMAP, "/maps/My Guitar.frt");
  EXPECT_EQ(w_.HDMAP, "/maps/x.dlc");
}

TEST_F(SettingsTest, BooleanAndClickDirectionForms) {
  const struct {
    const char* text;
    bool reset;
    bool ignore;
    bool right;
  } cases[] = {
      {"", true, false, true},      {"FALSE", false, false, true}, {"True", true, true, true},
      {"-1", true, true, true},     {"0", false, false, true},     {"2", true, true, true},
      {"xyz", true, false, true},   {"Left", true, false, false},  {"LEFT", true, false, false},
      {"Right", true, false, true},
  };
  for (const auto& c : cases) {
    Put(std::string("[Midi]\r\nResetAllControllers=") + c.text + "\r\n[General]\r\nIgnoreNestErrors=" + c.text +
        "\r\nChannelClickIncrease=" + c.text + "\r\n");
    Read();
    EXPECT_EQ(w_.ResetAllControllers, c.reset) << c.text;
    EXPECT_EQ(w_.IgnoreNestErrors, c.ignore) << c.text;
    EXPECT_EQ(s_.ChannelClickIncrease, c.right) << c.text;
  }
}

TEST_F(SettingsTest, ZeroMeansTheDefaultForFactorsAndDynamic) {
  Put("[Midi]\r\nSlurVelocityFactor=0\r\nDynFactorPP=0\r\nDynFactorFF=abc\r\nDefaultDynamic=0\r\n");
  Read();
  EXPECT_FLOAT_EQ(s_.SlurVelocityFactor, 0.75f);
  EXPECT_FLOAT_EQ(s_.DynFactors[0], 0.53f);
  EXPECT_FLOAT_EQ(s_.DynFactors[5], 1.28f);
  EXPECT_EQ(s_.DefaultDynamic, 4);  // DynFactorPP itself read as 0
}

TEST(SingleText, ShortestTextThatReadsBack) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.75f, "0.75"}, {1.13f, "1.13"}, {1.0f, "1"},      {-1.0f, "-1"},    {0.53f, "0.53"},
      {1.28f, "1.28"}, {0.1f, "0.1"},   {1e-7f, "1e-07"}, {3e20f, "3e+20"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(midi::SingleText(c.value), c.text);
    EXPECT_EQ(static_cast<float>(tz::LeadingNumber(midi::SingleText(c.value))), c.value);
  }
}

TEST_F(SettingsTest, ShutDownWritesEveryKeyInOrderAndReadsBack) {
  Put("; mine\r\n[General]\r\nFRETMAP=/keep/me.frt\r\n");
  s_.SlurVelocityFactor = 1.13f;
  s_.ChannelInstrument[3] = {40, 100, 30, 0, 0};
  s_.DynFactors[2] = 0.9f;
  s_.DefaultDynamic = 5;
  s_.NoteOffDelay = 3;
  s_.ChannelClickIncrease = false;
  w_.IgnoreNestErrors = true;
  w_.ResetAllControllers = false;
  w_.KeepMidiDrums = false;
  ASSERT_TRUE(midi::WriteShutdownSettings(s_, w_, {2, -1, 4, "", "JACK: synth:midi_in"}, 6, file_));

  // Keys in the order written, section by section.
  std::vector<std::string> general, midiKeys;
  std::vector<std::string>* into = nullptr;
  for (const auto& line : tz::SplitCrLf(Bytes())) {
    if (line == "[General]") into = &general;
    else if (line == "[Midi]") into = &midiKeys;
    else if (into && line.find('=') != std::string::npos) into->push_back(line.substr(0, line.find('=')));
  }
  EXPECT_EQ(general, (std::vector<std::string>{"FRETMAP", "MidiVolume", "ChannelClickIncrease", "IgnoreNestErrors",
                                               "KeepMidiDrums"}));
  ASSERT_EQ(midiKeys.size(), 63u);
  EXPECT_EQ(std::vector<std::string>(midiKeys.begin(), midiKeys.begin() + 8),
            (std::vector<std::string>{"ResetAllControllers", "Method", "IN", "OUT", "SlurVelocityFactor", "INSTRUMENT",
                                      "VELOCITY", "NOTEOFFVELOCITY"}));
  EXPECT_EQ(midiKeys[8], "INSTRUMENT1");
  EXPECT_EQ(midiKeys[52], "NOTEOFFVELOCITY15");
  EXPECT_EQ(std::vector<std::string>(midiKeys.begin() + 53, midiKeys.end()),
            (std::vector<std::string>{"DynFactorPP", "DynFactorP", "DynFactorMP", "DynFactorMF", "DynFactorF",
                                      "DynFactorFF", "DefaultDynamic", "NoteOffDelay", "INNAME", "OUTNAME"}));
  EXPECT_EQ(tz::ReadIniValue("Midi", "SlurVelocityFactor", "", file_), "1.13");
  EXPECT_EQ(tz::ReadIniValue("Midi", "IN", "", file_), "-1");
  EXPECT_EQ(tz::ReadIniValue("Midi", "Method", "", file_), "2");
  EXPECT_EQ(tz::ReadIniValue("Midi", "ResetAllControllers", "", file_), "False");
  EXPECT_EQ(tz::ReadIniValue("General", "ChannelClickIncrease", "", file_), "Left");
  EXPECT_EQ(tz::ReadIniValue("Midi", "DynFactorMP", "", file_), "0.9");
  EXPECT_EQ(Bytes().rfind("; mine\r\n", 0), 0u);

  midi::State back;
  midi::WindowSettings wb;
  midi::ReadStartupSettings(back, wb, file_, nullptr);
  EXPECT_EQ(back.ChannelInstrument[3], (std::array<int16_t, 5>{40, 100, 30, 113, 34}));
  EXPECT_FLOAT_EQ(back.SlurVelocityFactor, 1.13f);
  EXPECT_EQ(back.DynFactors, s_.DynFactors);
  EXPECT_EQ(back.DefaultDynamic, 5);
  EXPECT_EQ(back.NoteOffDelay, 3);
  EXPECT_EQ(back.MidiVolume, 6);
  EXPECT_FALSE(back.ChannelClickIncrease);
  EXPECT_FALSE(wb.ResetAllControllers);
  EXPECT_TRUE(wb.IgnoreNestErrors);
  EXPECT_FALSE(wb.KeepMidiDrums);
  EXPECT_EQ(wb.FRETMAP, "/keep/me.frt");
  const auto dev = midi::ReadDeviceSettings(file_, nullptr);
  EXPECT_EQ(dev.IN, "-1");
  EXPECT_EQ(dev.OUT, "4");
  EXPECT_EQ(dev.Method, "2");
  EXPECT_EQ(dev.INName, "");
  EXPECT_EQ(dev.OUTName, "JACK: synth:midi_in");
}

}  // namespace

TEST_F(SettingsTest, SynthBufferingKeysWithTheirRangesAndDefaults) {
  struct Case {
    std::string text;
    int periodSize;
    int periods;
  };
  const Case cases[] = {
      {"", 1024, 2},                                                  // no file: the defaults
      {"[midi]\r\nsynthperiodsize=64\r\nsynthperiods=3\r\n", 64, 3},  // any case, the smallest period
      {"[Midi]\r\nSynthPeriodSize=&H100\r\nSynthPeriods=8 buffers\r\n", 256, 8},
      {"[Midi]\r\nSynthPeriodSize=8192\r\nSynthPeriods=64\r\n", 8192, 64},
      {"[Midi]\r\nSynthPeriodSize=63\r\nSynthPeriods=1\r\n", 1024, 2},  // below the ranges
      {"[Midi]\r\nSynthPeriodSize=8193\r\nSynthPeriods=65\r\n", 1024, 2},
      {"[Midi]\r\nSynthPeriodSize=99999\r\nSynthPeriods=zz\r\n", 1024, 2},
      {"[General]\r\nSynthPeriodSize=256\r\n", 1024, 2},  // another section's key
  };
  for (const Case& c : cases) {
    if (c.text.empty()) fs::remove(file_);
    else Put(c.text);
    midi::SynthOptions options;
    options.periodSize = 1;
    options.periods = 1;
    midi::ReadSynthSettings(file_, options);
    EXPECT_EQ(options.periodSize, c.periodSize) << c.text;
    EXPECT_EQ(options.periods, c.periods) << c.text;
  }
}

TEST_F(SettingsTest, ShutDownKeepsTheSynthBufferingAsTheUserWroteIt) {
  Put("[Midi]\r\nSynthPeriodSize=2048\r\nSynthPeriods=4\r\n");
  Read();
  ASSERT_TRUE(midi::WriteShutdownSettings(s_, w_, midi::DeviceChoice{}, 4, file_));
  midi::SynthOptions options;
  midi::ReadSynthSettings(file_, options);
  EXPECT_EQ(options.periodSize, 2048);
  EXPECT_EQ(options.periods, 4);
}
