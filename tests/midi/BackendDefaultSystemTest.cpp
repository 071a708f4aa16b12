#include <gtest/gtest.h>

#include <filesystem>

#include "midi/DefaultMidiSystem.h"
#include "midi/MidiState.h"

// The program's system: the built-in synth listed first and opened by the MIDI mapper id; every
// compiled RtMidi API either joins or says why it did not.
TEST(DefaultMidiSystem, SynthIsFirstAndTheMapperOpensIt) {
  if (!std::filesystem::exists(midi::kDefaultSoundFont)) GTEST_SKIP() << "fluid-soundfont-gm not installed";
  midi::SynthOptions synth;
  synth.audio = false;
  std::vector<std::string> skipped;
  auto system = midi::DefaultMidiSystem(synth, &skipped);
  const auto outputs = system->Outputs();
  ASSERT_FALSE(outputs.empty());
  EXPECT_EQ(outputs[0].name, "Synth: FluidSynth (FluidR3_GM)");
  std::string error;
  auto out = system->OpenOutput(midi::kMidiMapper, error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(out->Name(), outputs[0].name);
  for (const auto& line : skipped) EXPECT_NE(line.find(": "), std::string::npos);
  for (const auto& port : outputs) {
    const auto api = port.name.substr(0, port.name.find(':'));
    EXPECT_TRUE(api == "Synth" || api == "ALSA" || api == "JACK") << port.name;
  }
}
