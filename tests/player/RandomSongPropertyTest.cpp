// Random valid songs (our own seeded generator), each played to its end, stopped or paused on
// the virtual clock: afterwards no note may still sound on any channel (every note on was
// switched off, or All Notes Off reached its channel), and no data byte may have reached 128.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "common/Clock.h"
#include "common/ScriptedHost.h"
#include "fuzz/entries/NoteLedger.h"
#include "midi/MidiState.h"
#include "player/Player.h"
#include "player/PlayerView.h"
#include "song/SongReader.h"

namespace player {
namespace {

class SongGenerator {
 public:
  explicit SongGenerator(uint32_t seed) : rng_(seed) {}

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }

  std::string Song() { return Chance(20) ? MonoDur() : PolyDur(); }

 private:
  std::string Duration(bool triplets = true) {
    static const char* kValues[] = {"1", "2", "4", "8", "16"};
    std::string d = triplets && Chance(15) ? "T" : "";
    d += kValues[Pick(0, 4)];
    if (Chance(20)) d += Chance(70) ? "." : "..";
    return d;
  }
  std::string Pitch() {
    static const char* kNames[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
    std::string p = kNames[Pick(0, 11)];
    const int octave = Pick(-2, 2);
    p += octave < 0 ? std::string(-octave, '-') : std::string(octave, '+');
    return p;
  }

  std::string MonoDur() {
    std::string s = "NAME=Random\r\nPACE=" + std::to_string(Pick(40, 240)) + "\r\n[NOTES]\r\n";
    for (int line = Pick(1, 12); line > 0; --line) {
      // A duration (no triplets in a chord), then pitches with an optional bridge digit.
      std::string chord = Duration(false) + Pitch();
      for (int k = Pick(0, 2); k > 0; --k) chord += "/" + Pitch() + (Chance(50) ? std::to_string(Pick(1, 6)) : "");
      s += Chance(10) ? "[Bar " + std::to_string(line) + "]\r\n" : chord + "\r\n";
    }
    return s;
  }

  // One voice's field of a note line, keeping its slur and legato marks balanced.
  std::string Field(int v) {
    if (Chance(10)) return "x";
    std::string mark;
    if (open_[v] == 0 && Chance(10)) {
      open_[v] = Chance(50) ? 1 : 2;
      mark = open_[v] == 1 ? "Sb" : "Lb";
    } else if (open_[v] != 0 && Chance(35)) {
      mark = open_[v] == 1 ? "Se" : "Le";
      open_[v] = 0;
    }
    return mark + Duration() + (Chance(10) ? "R" : Pitch());
  }

  std::string NoteLine() {
    std::string line;
    for (int v = 1; v <= voices_; ++v) line += (v > 1 ? "/" : "") + Field(v);
    return line;
  }

  // Closes what is still open on a last line of every voice.
  std::string ClosingLine() {
    std::string line;
    for (int v = 1; v <= voices_; ++v) {
      line += v > 1 ? "/" : "";
      line += open_[v] == 1 ? "Se" : open_[v] == 2 ? "Le" : "";
      line += "4" + Pitch();
      open_[v] = 0;
    }
    return line;
  }

  std::string Directive() {
    switch (Pick(0, 6)) {
      case 0: return "[Tempo=1/" + std::to_string(1 << Pick(1, 3)) + "=" + std::to_string(Pick(30, 300)) + "]";
      case 1: return "[Time " + std::to_string(Pick(2, 7)) + "/" + std::to_string(1 << Pick(1, 3)) + "]";
      case 2: return "[Key sig=G]";
      case 3: return "[Inst. " + std::to_string(Pick(1, voices_)) + " Voice dyn. " + (Chance(50) ? "ff" : "pp") + "]";
      case 4:  // a note on any channel, beyond the song's voices too
        return "[Midi " + std::to_string(144 + Pick(0, 15)) + " " + std::to_string(Pick(0, 300)) + " " +
               std::to_string(Pick(0, 300)) + "]";
      case 5: return "[Midi 176 7 " + std::to_string(Pick(0, 127)) + "]";
      default: return "[Score mark A]";
    }
  }

  // A repeat section, with alternate endings (one per pass) or a repeat end.
  std::string Section(int depth) {
    const int passes = Pick(1, 3);
    std::string s = "[Repeat " + std::to_string(passes) + "x]\r\n" + Body(depth + 1, Pick(1, 4));
    if (Chance(40)) {
      for (int e = 1; e <= passes; ++e) s += "[Ending " + std::to_string(e) + "]\r\n" + Body(depth + 1, Pick(1, 2));
      return s;
    }
    return s + "[Repeat End]\r\n";
  }

  std::string Body(int depth, int lines) {
    std::string s;
    for (int i = 0; i < lines; ++i) {
      if (depth < 3 && Chance(10)) s += Section(depth);
      else if (Chance(15)) s += Directive() + "\r\n";
      else s += NoteLine() + "\r\n";
    }
    return s;
  }

  std::string PolyDur() {
    voices_ = Pick(1, 4);
    open_.assign(voices_ + 1, 0);
    std::string s = "NAME=Random\r\nPOLYDUR=TRUE\r\nPOLYPHONY=" + std::to_string(voices_) +
                    "\r\nPACE=" + std::to_string(Pick(40, 240)) + "\r\n[NOTES]\r\n";
    s += Body(0, Pick(1, 16));
    return s + ClosingLine() + "\r\n";
  }

  std::mt19937 rng_;
  int voices_ = 1;
  std::vector<int> open_;  // per voice: 0 nothing open, 1 a slur, 2 a legato
};

TEST(RandomSongProperty, NoNoteSoundsAfterAnyPlaybackAndNoDataByteReaches128) {
  constexpr int kSongs = 400;
  int stopped = 0, paused = 0, notes = 0;
  for (uint32_t seed = 1; seed <= kSongs; ++seed) {
    SongGenerator gen(seed);
    const std::string text = gen.Song();
    SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + text);

    tz::ScriptedHost host;
    host.defaultAnswer = tz::Answer::Yes;
    const song::SongHeader previous;
    const song::SongReadResult song = song::ReadSongText(text, "random.hds", previous, host);
    ASSERT_TRUE(host.shown.empty()) << host.shown.front().text;

    tz::VirtualClock clock;
    midi::State state;
    state.Host = &host;
    state.Clock = &clock;
    state.ChannelCount = song.ChannelCount;
    for (auto& row : state.ChannelInstrument)
      for (size_t col = 1; col < row.size(); ++col) row[col] = static_cast<int16_t>(gen.Pick(1, 127));
    tzfuzz::NoteLedger ledger;
    int badBytes = 0, noteOns = 0;
    struct CountingOutput : tzfuzz::LedgerOutput {
      using LedgerOutput::LedgerOutput;
      int* ons = nullptr;
      bool SendShort(const uint8_t* bytes, size_t count) override {
        if (count == 3 && (bytes[0] & 0xF0) == 0x90 && bytes[2] != 0) ++*ons;
        return LedgerOutput::SendShort(bytes, count);
      }
    };
    auto out = std::make_unique<CountingOutput>(ledger, badBytes);
    out->ons = &noteOns;
    state.MidiOutHandle = std::move(out);

    PlainPlayerView view;
    view.channelTag = std::to_string(gen.Pick(0, 15));
    Player player(state, host, clock, view, song.Header, song.Lines);
    player.settings.OutputReady = true;
    player.settings.SpeedIndex = gen.Pick(0, 9);
    state.NoteOffDelay = static_cast<int16_t>(gen.Chance(20) ? gen.Pick(1, 30) : 0);
    if (gen.Chance(30)) {
      const int at = gen.Pick(1, 4000);
      clock.AtMs(at, [&] { player.PlayOrPause(); });
      clock.AtMs(at + gen.Pick(0, 500), [&] { player.PlayOrPause(); });
      ++paused;
    }
    if (gen.Chance(40)) {
      clock.AtMs(gen.Pick(0, 6000), [&] { player.Stop(); });
      ++stopped;
    }
    player.PlayOrPause();

    EXPECT_EQ(badBytes, 0);
    EXPECT_EQ(ledger.Sounding(), std::vector<std::string>{});
    EXPECT_EQ(player.PlayState(), kIdle);
    notes += noteOns;
  }
  // The generator makes songs that play: most of them strike notes.
  EXPECT_GT(notes, kSongs * 3);
  EXPECT_GT(stopped, kSongs / 5);
  EXPECT_GT(paused, kSongs / 6);
}

}  // namespace
}  // namespace player
