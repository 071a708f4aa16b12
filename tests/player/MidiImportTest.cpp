// Standard MIDI Files built byte by byte, imported as PolyDur songs and played on the virtual
// clock: the song lines they give, and every note at the file's own time and length (1 ms).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/ScriptedHost.h"
#include "midi/MidiState.h"
#include "midi/RecorderBackend.h"
#include "player/Player.h"
#include "player/PlayerView.h"
#include "song/SongReader.h"
#include "song/midi/MidiSong.h"
#include "song/midi/MidiToPolyDur.h"
#include "song/midi/SmfReader.h"

namespace {

// ---- writing small files --------------------------------------------------------------------

std::string Vlq(uint32_t v) {
  std::string out(1, static_cast<char>(v & 0x7F));
  while (v >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  return out;
}

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int x : b) s += static_cast<char>(x);
  return s;
}

// One track's events, each after a delta in ticks.
struct Track {
  std::string bytes;
  Track& Ev(uint32_t delta, std::initializer_list<int> b) {
    bytes += Vlq(delta) + Bytes(b);
    return *this;
  }
  Track& On(uint32_t d, int ch, int pitch, int vel = 100) { return Ev(d, {0x90 | ch, pitch, vel}); }
  Track& Off(uint32_t d, int ch, int pitch) { return Ev(d, {0x80 | ch, pitch, 64}); }
  Track& Tempo(uint32_t d, uint32_t us) {
    return Ev(
        d, {0xFF, 0x51, 3, static_cast<int>(us >> 16), static_cast<int>((us >> 8) & 255), static_cast<int>(us & 255)});
  }
  Track& Time(uint32_t d, int num, int power) { return Ev(d, {0xFF, 0x58, 4, num, power, 24, 8}); }
  Track& Name(uint32_t d, const std::string& name) {
    bytes += Vlq(d) + Bytes({0xFF, 0x03}) + Vlq(static_cast<uint32_t>(name.size())) + name;
    return *this;
  }
  Track& End(uint32_t d = 0) { return Ev(d, {0xFF, 0x2F, 0}); }
};

std::string Big(uint32_t v, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 255);
  return s;
}

std::string File(int format, int division, const std::vector<Track>& tracks) {
  std::string f = "MThd" + Big(6, 4) + Big(format, 2) + Big(static_cast<uint32_t>(tracks.size()), 2) + Big(division, 2);
  for (const auto& t : tracks) f += "MTrk" + Big(static_cast<uint32_t>(t.bytes.size()), 4) + t.bytes;
  return f;
}

// ---- importing and playing ------------------------------------------------------------------

struct PlayedNote {
  int channel, pitch;
  double on, off;  // ms
  friend bool operator<(const PlayedNote& a, const PlayedNote& b) {
    return std::tie(a.on, a.channel, a.pitch) < std::tie(b.on, b.channel, b.pitch);
  }
};

struct Imported {
  std::string error;
  std::vector<std::string> lines;  // the notes section
  std::vector<std::string> messages;
  std::vector<PlayedNote> notes;
  int voices = 0;
};

Imported ImportAndPlay(const std::string& bytes, smf::MidiImportOptions options = {}) {
  Imported out;
  const smf::SmfReadResult read = smf::ReadSmf(bytes);
  if (!read.file) {
    out.error = read.error;
    return out;
  }
  tz::VirtualClock clock;
  tz::ScriptedHost host;
  midi::RecorderBackend recorder(clock);
  midi::State state;
  std::string error;
  state.MidiOutHandle = recorder.OpenOutput(0, error);
  state.Host = &host;
  state.Clock = &clock;
  smf::MidiSong loaded = smf::LoadMidiSong(*read.file, options, "/songs/test.mid", {}, host);
  out.messages = loaded.conversion.messages;
  out.voices = loaded.conversion.voices;
  for (const auto& l : loaded.song.Lines) out.lines.push_back(l.text);
  state.ChannelCount = loaded.song.ChannelCount;
  state.PercussionVoices = loaded.song.PercussionVoices;
  player::PlainPlayerView view;
  player::Player player(state, host, clock, view, loaded.song.Header, loaded.song.Lines);
  player.settings.OutputReady = true;
  player.PlayOrPause();
  EXPECT_TRUE(host.shown.empty()) << host.shown.front().text;
  std::map<std::pair<int, int>, size_t> sounding;
  for (const auto& m : recorder.Messages()) {
    if (m.bytes.size() != 3) continue;
    const int kind = m.bytes[0] & 0xF0, ch = m.bytes[0] & 0x0F;
    const double ms = m.timeUs / 1000.0;
    if (kind == 0x90 && m.bytes[2] > 0) {
      sounding[{ch, m.bytes[1]}] = out.notes.size();
      out.notes.push_back({ch, m.bytes[1], ms, -1});
    } else if (kind == 0x80 || kind == 0x90) {
      auto it = sounding.find({ch, m.bytes[1]});
      if (it != sounding.end()) out.notes[it->second].off = ms, sounding.erase(it);
    }
  }
  std::sort(out.notes.begin(), out.notes.end());
  return out;
}

struct Case {
  const char* name;
  std::string file;
  std::vector<std::string> lines;  // the notes section, when it is checked line for line
  std::vector<PlayedNote> notes;   // channel, pitch, on and off in ms, in playing order
  int voices;
};

// 96 ticks a quarter at 120 a minute: a quarter is 500 ms, a tick 5.2 ms.
constexpr int Q = 96;

std::vector<Case> Cases() {
  std::vector<Case> c;
  c.push_back(
      {"format 0, a scale of quarters",
       File(0, Q, {Track().On(0, 0, 60).Off(Q, 0, 60).On(0, 0, 62).Off(Q, 0, 62).On(0, 0, 64).Off(Q, 0, 64).End()}),
       {"[Tempo=1/4=120]", "4C", "4D", "4E"},
       {{0, 60, 0, 500}, {0, 62, 500, 1000}, {0, 64, 1000, 1500}},
       1});
  c.push_back({"format 1: tempo and time in the first track, the tune in the second, running status",
               File(1, Q,
                    {Track().Tempo(0, 600000).Time(0, 3, 2).End(), Track()
                                                                       .Name(0, "Tune")
                                                                       .Ev(0, {0x91, 67, 90})
                                                                       .Ev(Q, {67, 0})
                                                                       .Ev(0, {69, 90})
                                                                       .Ev(Q / 2, {69, 0})
                                                                       .Ev(0, {71, 90})
                                                                       .Ev(Q / 2, {71, 0})
                                                                       .End()}),
               {"[Tempo=1/4=100]", "[Time 3/4]", "4G", "8A", "8B"},
               {{0, 67, 0, 600}, {0, 69, 600, 900}, {0, 71, 900, 1200}},
               1});
  c.push_back({"a tempo change in the middle of a note",
               File(0, Q, {Track().On(0, 0, 60).Tempo(Q, 1000000).Off(Q, 0, 60).End()}),
               {"[Tempo=1/4=120]", "Sb4C", "[Tempo=1/4=60]", "Se4C"},
               {{0, 60, 0, 1500}},
               1});
  c.push_back({"overlapping notes on one channel become two voices",
               File(0, Q, {Track().On(0, 0, 60).On(Q, 0, 64).Off(Q, 0, 60).Off(Q, 0, 64).End()}),
               {"[Tempo=1/4=120]", "2C/4R", "x/2E", "4R/x"},
               {{0, 60, 0, 1000}, {1, 64, 500, 1500}},
               2});
  c.push_back(
      {"a chord, its top note in the first voice",
       File(0, Q, {Track().On(0, 0, 60).On(0, 0, 64).On(0, 0, 67).Off(Q * 2, 0, 60).Off(0, 0, 64).Off(0, 0, 67).End()}),
       {"[Tempo=1/4=120]", "2G/2E/2C"},
       {{0, 67, 0, 1000}, {1, 64, 0, 1000}, {2, 60, 0, 1000}},
       3});
  c.push_back({"a triplet of eighths and a dotted quarter with its eighth",
               File(0, Q,
                    {Track()
                         .On(0, 0, 60)
                         .Off(Q / 3, 0, 60)
                         .On(0, 0, 62)
                         .Off(Q / 3, 0, 62)
                         .On(0, 0, 64)
                         .Off(Q / 3, 0, 64)
                         .On(0, 0, 65)
                         .Off(Q * 3 / 2, 0, 65)
                         .On(0, 0, 67)
                         .Off(Q / 2, 0, 67)
                         .End()}),
               {"[Tempo=1/4=120]", "T8C", "T8D", "T8E", "4.F", "8G"},
               {{0, 60, 0, 166.7}, {0, 62, 166.7, 333.3}, {0, 64, 333.3, 500}, {0, 65, 500, 1250}, {0, 67, 1250, 1500}},
               1});
  c.push_back(
      {"a tie across a bar line, and a note longer than a whole",
       File(0, Q, {Track().Time(0, 4, 2).On(Q * 3, 0, 60).Off(Q * 2, 0, 60).On(0, 0, 62).Off(Q * 10, 0, 62).End()}),
       {"[Tempo=1/4=120]", "[Time 4/4]", "2.R", "Sb4C", "Se4C", "Sb2.D", "1D", "Se2.D"},
       {{0, 60, 1500, 2500}, {0, 62, 2500, 7500}},
       1});
  c.push_back(
      {"percussion plays on voice 10, the tune on voice 1",
       File(0, Q, {Track().On(0, 9, 36).On(0, 0, 72).Off(Q, 9, 36).On(0, 9, 38).Off(Q, 9, 38).Off(0, 0, 72).End()}),
       {},
       {{0, 72, 0, 1000}, {9, 36, 0, 500}, {9, 38, 500, 1000}},
       10});
  // Kick and hi-hat on every beat, a crash with the first: three lanes, all on channel 10, the
  // louder drums first, the hi-hat back on its own voice when it sounds alone, each drum sounding
  // on to the next strike of its voice.
  c.push_back({"drums struck together keep a voice each, all on channel 10",
               File(0, Q,
                    {Track()
                         .On(0, 9, 36, 120)
                         .On(0, 9, 42, 80)
                         .On(0, 9, 49, 100)
                         .On(0, 0, 72)
                         .Off(Q / 2, 9, 36)
                         .Off(0, 9, 42)
                         .Off(0, 9, 49)
                         .On(0, 9, 42, 80)
                         .Off(Q / 2, 9, 42)
                         .On(0, 9, 36, 120)
                         .On(0, 9, 42, 80)
                         .Off(Q / 2, 9, 36)
                         .Off(0, 9, 42)
                         .Off(Q / 2, 0, 72)
                         .End()}),
               {"[Tempo=1/4=120]", "2C+/x/x/x/x/x/x/x/x/4C--/8C#-/8F#--", "x/x/x/x/x/x/x/x/x/x/4.R/8F#--",
                "x/x/x/x/x/x/x/x/x/8C--/x/8F#--", "x/x/x/x/x/x/x/x/x/8R/x/8R"},
               {{0, 72, 0, 1000},
                {9, 36, 0, 500},  // to the kick's next strike
                {9, 42, 0, 250},
                {9, 49, 0, 250},
                {9, 42, 250, 500},
                {9, 36, 500, 750},
                {9, 42, 500, 750}},
               12});
  // A long crash and a short kick struck together; the hi-hat after the kick ends goes to the
  // kick's silent voice (the kick then sounds on to it) and leaves the crash ringing.
  c.push_back({"a drum struck alone goes to a silent drum voice",
               File(0, Q,
                    {Track()
                         .On(0, 9, 49, 120)
                         .On(0, 9, 36, 100)
                         .Off(Q / 4, 9, 36)
                         .On(Q * 3 / 4, 9, 42)
                         .Off(Q / 2, 9, 42)
                         .Off(Q / 2, 9, 49)
                         .End()}),
               {},
               {{9, 36, 0, 500}, {9, 49, 0, 1000}, {9, 42, 500, 750}},
               11});
  c.push_back({"an SMPTE division: 25 frames of 40 ticks, a second is 1000 ticks",
               File(0, 0xE728, {Track().On(0, 0, 60).Off(500, 0, 60).On(0, 0, 62).Off(250, 0, 62).End()}),
               {"[Tempo=1/4=60]", "8C", "16D"},
               {{0, 60, 0, 500}, {0, 62, 500, 750}},
               1});
  return c;
}

TEST(MidiImport, SmallFilesGiveTheirLinesAndPlayAtTheirTimes) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Imported got = ImportAndPlay(c.file);
    ASSERT_EQ(got.error, "");
    EXPECT_EQ(got.voices, c.voices);
    if (!c.lines.empty()) EXPECT_EQ(got.lines, c.lines);
    ASSERT_EQ(got.notes.size(), c.notes.size());
    for (size_t i = 0; i < c.notes.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got.notes[i].channel, c.notes[i].channel);
      EXPECT_EQ(got.notes[i].pitch, c.notes[i].pitch);
      EXPECT_NEAR(got.notes[i].on, c.notes[i].on, 1.0);
      EXPECT_NEAR(got.notes[i].off, c.notes[i].off, 1.0);
    }
  }
}

// A long run of 32nds and triplet 16ths at 120: their lengths in whole ms do not add up to the
// written moments, yet every note starts within 1 ms of the file's time.
TEST(MidiImport, OddMillisecondLengthsDoNotDrift) {
  Track t;
  constexpr int Div = 480;
  for (int i = 0; i < 200; ++i) t.On(0, 0, 60 + i % 12).Off(Div / 8, 0, 60 + i % 12);
  for (int i = 0; i < 300; ++i) t.On(0, 0, 60 + i % 12).Off(Div / 6, 0, 60 + i % 12);
  const Imported got = ImportAndPlay(File(0, Div, {t.End()}));
  ASSERT_EQ(got.notes.size(), 500u);
  for (size_t i = 0; i < got.notes.size(); ++i) {
    const double expected = i < 200 ? i * 62.5 : 200 * 62.5 + (i - 200) * 500.0 / 6;
    ASSERT_NEAR(got.notes[i].on, expected, 1.0) << "note " << i;
  }
}

// The drum voices are named in the header; drums struck together beyond the voices the tunes
// leave, and the same drum struck twice at once, are counted in the box.
TEST(MidiImport, DrumVoicesAreNamedInTheHeaderAndWhatDoesNotFitIsCounted) {
  Track t;
  // Fifteen tune voices: a chord of fifteen notes on channel 1.
  for (int k = 0; k < 15; ++k) t.On(0, 0, 50 + k);
  t.On(0, 9, 36).On(0, 9, 42).On(0, 9, 42).On(0, 9, 49);
  t.Off(Q, 9, 36).Off(0, 9, 42).Off(0, 9, 42).Off(0, 9, 49);
  for (int k = 0; k < 15; ++k) t.Off(0, 0, 50 + k);
  const smf::SmfReadResult read = smf::ReadSmf(File(0, Q, {t.End()}));
  ASSERT_TRUE(read.file);
  tz::ScriptedHost host;
  const smf::MidiSong full = smf::LoadMidiSong(*read.file, {}, "full.mid", {}, host);
  EXPECT_EQ(full.song.ChannelCount, 16);
  EXPECT_EQ(full.song.PercussionVoices, 0);  // voice 10 alone: no header line
  EXPECT_EQ(full.conversion.hdsText.find("PERCUSSION VOICES="), std::string::npos);
  EXPECT_EQ(
      full.conversion.messages,
      (std::vector<std::string>{
          "1 percussion note was left out: the same drum struck twice at one moment sounds once",
          "2 percussion notes were left out: struck together with more drums than the song had voices left for"}));

  // Kick and hi-hat together four times hold more notes than the tune line with the fewest
  // (the chord's lowest note): the hi-hat takes its voice.
  Track beat;
  for (int k = 0; k < 15; ++k) beat.On(0, 0, 50 + k);
  for (int i = 0; i < 4; ++i) beat.On(0, 9, 36).On(0, 9, 42).Off(Q, 9, 36).Off(0, 9, 42);
  for (int k = 0; k < 15; ++k) beat.Off(0, 0, 50 + k);
  const smf::SmfReadResult beatFile = smf::ReadSmf(File(0, Q, {beat.End()}));
  ASSERT_TRUE(beatFile.file);
  const smf::MidiSong both = smf::LoadMidiSong(*beatFile.file, {}, "beat.mid", {}, host);
  EXPECT_EQ(both.song.ChannelCount, 16);
  EXPECT_EQ(both.song.PercussionVoices, 1u << 9 | 1u << 15);
  EXPECT_EQ(both.conversion.messages,
            (std::vector<std::string>{"1 note was left out: a song holds at most 16 voices, voice 10 and any more the "
                                      "drums need among them"}));
  EXPECT_EQ(both.song.Lines.back().text, "x/x/x/x/x/x/x/x/x/4C--/x/x/x/x/x/4F#--");

  const smf::SmfReadResult small = smf::ReadSmf(
      File(0, Q, {Track().On(0, 0, 60).On(0, 9, 36).On(0, 9, 42).Off(Q, 9, 36).Off(0, 9, 42).Off(0, 0, 60).End()}));
  ASSERT_TRUE(small.file);
  const smf::MidiSong two = smf::LoadMidiSong(*small.file, {}, "two.mid", {}, host);
  EXPECT_NE(two.conversion.hdsText.find("\r\nPOLYPHONY=11\r\nPERCUSSION VOICES=10,11\r\n"), std::string::npos);
  EXPECT_EQ(two.song.PercussionVoices, 1u << 9 | 1u << 10);
  EXPECT_TRUE(two.conversion.messages.empty());
  EXPECT_TRUE(host.shown.empty());
}

// The General MIDI reset every recording of ours starts with is no loss worth a line in the box;
// another system-exclusive message is.
TEST(MidiImport, TheGeneralMidiResetIsNotReportedAsLeftOut) {
  const auto messagesOf = [](const std::string& sysEx) {
    Track t;
    t.bytes += Vlq(0) + sysEx;
    return ImportAndPlay(File(0, Q, {t.On(0, 0, 60).Off(Q, 0, 60).End()})).messages;
  };
  EXPECT_TRUE(messagesOf(Bytes({0xF0, 5, 0x7E, 0x7F, 9, 1, 0xF7})).empty());
  EXPECT_EQ(messagesOf(Bytes({0xF0, 5, 0x43, 0x10, 0x4C, 0, 0xF7})).size(), 1u);
}

// A key struck again a tick after it was struck leaves a first note too short for any note
// value: the song plays the second, and the box counts the first.
// Kick and hi-hat struck together on every eighth, each 37 ticks long (480 a quarter), under a
// tune of quarters: the drums sound on to their next strike, so no rest of an odd length stands
// between them, and every note of every voice starts within 1 ms of the file's time.
TEST(MidiImport, DrumsOfSeveralVoicesSoundOnToTheirNextStrike) {
  Track t;
  for (int i = 0; i < 16; ++i) {
    if (i % 2 == 0) t.On(0, 0, 60 + i / 2);
    t.On(0, 9, 36).On(0, 9, 42).Off(37, 9, 36).Off(0, 9, 42);
    if (i % 2 == 1) t.Off(203, 0, 60 + i / 2);
    else t.Ev(203, {0xFF, 0x01, 1, 'x'});  // a text event, only to move on
  }
  const Imported got = ImportAndPlay(File(0, 480, {t.End()}));
  ASSERT_EQ(got.notes.size(), 8u + 32u);
  EXPECT_EQ(got.voices, 11);
  for (const PlayedNote& n : got.notes) {
    SCOPED_TRACE(std::to_string(n.channel) + " " + std::to_string(n.pitch) + " at " + std::to_string(n.on));
    if (n.channel == 9) {
      const double step = 240 * 500.0 / 480;  // an eighth: 250 ms
      EXPECT_NEAR(std::fmod(n.on + 1, step), 1, 1.0);
      EXPECT_NEAR(n.off - n.on, n.on + step > 16 * step - 1 ? 37 * 500.0 / 480 : step, 1.0);
    } else {
      EXPECT_NEAR(std::fmod(n.on + 1, 500.0), 1, 1.0);
      EXPECT_NEAR(n.off - n.on, 500, 1.0);
    }
  }
}

TEST(MidiImport, ANoteTooShortToWriteIsCounted) {
  const Imported got =
      ImportAndPlay(File(0, 480, {Track().On(0, 0, 60).On(1, 0, 60).Off(479, 0, 60).Off(0, 0, 60).End()}));
  ASSERT_EQ(got.notes.size(), 1u);
  EXPECT_EQ(got.notes[0].pitch, 60);
  EXPECT_NEAR(got.notes[0].off, 500, 1.0);
  EXPECT_NE(std::find(got.messages.begin(), got.messages.end(),
                      "1 note was left out: too short to write (under 1/999 of a whole note), most often a key "
                      "struck again a moment later"),
            got.messages.end())
      << (got.messages.empty() ? "" : got.messages[0]);
}

TEST(MidiImport, PercussionCanBeLeftOut) {
  smf::MidiImportOptions options;
  options.keepPercussion = false;
  const Imported got =
      ImportAndPlay(File(0, Q, {Track().On(0, 9, 36).On(0, 0, 72).Off(Q, 9, 36).Off(0, 0, 72).End()}), options);
  ASSERT_EQ(got.notes.size(), 1u);
  EXPECT_EQ(got.notes[0].pitch, 72);
  EXPECT_EQ(got.voices, 1);
  EXPECT_NE(std::find(got.messages.begin(), got.messages.end(),
                      "1 percussion note was left out, as asked: the drums of channel 10"),
            got.messages.end());
}

// A played file: notes a few ticks around the beat are moved to the grid and the moves measured.
TEST(MidiImport, PlayedNotesMoveToTheGridAndTheMovesAreReported) {
  Track t;
  const int offsets[] = {3, -5, 7, 0, -2, 6, -7, 4};
  uint32_t last = 0;
  for (int i = 0; i < 8; ++i) {
    const uint32_t on = static_cast<uint32_t>(480 + i * 480 + offsets[i]);
    t.On(on - last, 0, 60 + i).Off(240, 0, 60 + i);
    last = on + 240;
  }
  const smf::SmfReadResult read = smf::ReadSmf(File(0, 480, {t.End()}));
  ASSERT_TRUE(read.file);
  smf::MidiImportOptions options;
  options.gridChoice = smf::GridChoice::Given;
  options.grid = {8, false};
  const smf::MidiConversion c = smf::ConvertMidiToPolyDur(*read.file, options, "t");
  EXPECT_TRUE(c.quantised);
  // 7 ticks at 480 a quarter and 120 a minute is 7.3 ms; each end moves as far as its start.
  EXPECT_NEAR(c.largestMoveMs, 7 * 500.0 / 480, 0.01);
  EXPECT_GT(c.meanMoveMs, 0);
  const Imported got = ImportAndPlay(File(0, 480, {t}), options);
  ASSERT_EQ(got.notes.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_NEAR(got.notes[i].on, 500.0 + i * 500, 1.0);
    EXPECT_NEAR(got.notes[i].off, 750.0 + i * 500, 1.0);
  }
  EXPECT_EQ(smf::ParseGrid("1/16T"), (smf::Grid{16, true}));
  EXPECT_EQ(smf::ParseGrid("32"), (smf::Grid{32, false}));
  EXPECT_FALSE(smf::ParseGrid("12"));
}

TEST(MidiImport, AFormat2FileHoldsOneSongATrack) {
  const std::string file = File(2, Q,
                                {Track().Name(0, "First").On(0, 0, 60).Off(Q, 0, 60).End(),
                                 Track().Name(0, "Second").On(0, 0, 67).Off(Q * 2, 0, 67).End()});
  const smf::SmfReadResult read = smf::ReadSmf(file);
  ASSERT_TRUE(read.file);
  EXPECT_EQ(smf::MidiSongTitles(*read.file), (std::vector<std::string>{"First", "Second"}));
  smf::MidiImportOptions options;
  options.song = 1;
  const Imported got = ImportAndPlay(file, options);
  ASSERT_EQ(got.notes.size(), 1u);
  EXPECT_EQ(got.notes[0].pitch, 67);
  EXPECT_NEAR(got.notes[0].off, 1000, 1.0);
}

// Broken files: one message with the chunk, the track and the byte, and no song.
TEST(MidiImport, ABrokenFileNamesWhereAndLoadsNothing) {
  const std::string good = File(0, Q, {Track().On(0, 0, 60).Off(Q, 0, 60).End()});
  struct Broken {
    const char* name;
    std::string bytes;
    std::string error;
  };
  std::string shortLength = good;
  shortLength[21] = 6;  // the track says 6 bytes: the note off's length runs past it
  std::string badData = File(0, Q, {Track().Ev(0, {0x90, 60, 0x80}).End()});
  const std::vector<Broken> cases = {
      {"a truncated chunk", good.substr(0, good.size() - 3),
       "track 1 (the MTrk chunk at byte 14) says it holds 12 bytes, but the file ends 9 bytes into it, at byte 31."},
      {"a chunk length too short for its events", shortLength,
       "track 1 (the MTrk chunk at byte 14): the chunk ends inside a channel message at byte 28."},
      {"a data byte above 7F", badData,
       "track 1 (the MTrk chunk at byte 14): the channel message's data byte 80 is above 7F at byte 25."},
      {"a running status with nothing before it", File(0, Q, {Track().Ev(0, {60, 100}).End()}),
       "track 1 (the MTrk chunk at byte 14): a data byte 3C with no status byte before it at byte 23."},
      {"a delta of five bytes", File(0, Q, {Track{Bytes({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100})}}),
       "track 1 (the MTrk chunk at byte 14): a delta time longer than four bytes at byte 22."},
      // The same faults after notes that run on in running status, where most events are read.
      {"a data byte above 7F among running-status notes",
       File(0, Q, {Track().On(0, 0, 60).Ev(Q, {60, 0}).Ev(0, {62, 100}).Ev(Q, {62, 0x80}).End()}),
       "track 1 (the MTrk chunk at byte 14): the channel message's data byte 80 is above 7F at byte 34."},
      {"a system status byte after notes", File(0, Q, {Track().On(0, 0, 60).Off(Q, 0, 60).Ev(0, {0xF1, 1}).End()}),
       "track 1 (the MTrk chunk at byte 14): the status byte F1 has no place in a MIDI file at byte 31."},
      {"a delta of five bytes after a note",
       File(0, Q, {Track{Track().On(0, 0, 60).bytes + Bytes({0x81, 0x81, 0x81, 0x81, 0x01, 0x80, 60, 64})}}),
       "track 1 (the MTrk chunk at byte 14): a delta time longer than four bytes at byte 26."},
      {"a chunk that ends inside a running-status note",
       File(0, Q, {Track{Bytes({0, 0x90, 60, 100, Q, 60, 0, Q, 62})}}),
       "track 1 (the MTrk chunk at byte 14): the chunk ends inside a channel message at byte 31."},
      {"a header that names more tracks than there are", good.substr(0, 11) + '\x02' + good.substr(12),
       "its header chunk (MThd at byte 0) names 2 tracks, but the file ends after 1, at byte 34."},
      {"not a MIDI file", "RIFF1234WAVEfmt ", "it does not begin with a header chunk (MThd)."},
      {"an empty file", "", "it does not begin with a header chunk (MThd)."},
  };
  for (const auto& b : cases) {
    SCOPED_TRACE(b.name);
    const smf::SmfReadResult r = smf::ReadSmf(b.bytes);
    EXPECT_FALSE(r.file);
    EXPECT_EQ(r.error, b.error);
  }
  EXPECT_EQ(smf::CannotReadText("/a/b.mid", "it is empty."),
            "The MIDI file /a/b.mid cannot be read: it is empty.\r\nNothing was loaded.");
}

// A long track in running status, with a meta event among the notes and a delta of two bytes:
// every event at its tick, the status carried across the meta event.
TEST(MidiImport, ALongRunningStatusTrackKeepsEveryEventAtItsTick) {
  Track t;
  t.On(0, 2, 60);
  for (int i = 1; i < 150; ++i) {
    t.Ev(Q, {60, 0});  // the note's end, as a note on of velocity 0
    if (i == 70) t.Tempo(0, 400000);
    t.Ev(i == 100 ? 200 : 0, {60, 100});
  }
  t.Ev(Q, {60, 0}).End();
  const smf::SmfReadResult r = smf::ReadSmf(File(0, Q, {t}));
  ASSERT_TRUE(r.file);
  const std::vector<smf::SmfEvent>& events = r.file->tracks.at(0).events;
  ASSERT_EQ(events.size(), 301u);
  uint64_t tick = 0;
  size_t notes = 0;
  for (const smf::SmfEvent& e : events) {
    if (e.kind == smf::EventKind::Meta) {
      EXPECT_EQ(e.metaType, 0x51);
      EXPECT_EQ(e.tick, 70u * Q);
      continue;
    }
    SCOPED_TRACE(notes);
    const bool on = notes % 2 == 0;
    if (!on) tick += Q;
    else if (notes == 200) tick += 200;
    EXPECT_EQ(e.status, 0x92);
    EXPECT_EQ(e.data1, 60);
    EXPECT_EQ(e.data2, on ? 100 : 0);
    EXPECT_EQ(e.tick, tick);
    ++notes;
  }
  EXPECT_EQ(r.file->tracks.at(0).endTick, tick);
}

// A track without its end-of-track event is read to the end of its chunk, and the box says so.
TEST(MidiImport, ATrackThatNeverEndsIsReadToItsChunksEnd) {
  const Imported got = ImportAndPlay(File(0, Q, {Track().On(0, 0, 60).Off(Q, 0, 60).On(0, 0, 62)}));
  ASSERT_EQ(got.error, "");
  ASSERT_EQ(got.notes.size(), 2u);
  EXPECT_NEAR(got.notes[0].off, 500, 1.0);
  EXPECT_NE(std::find(got.messages.begin(), got.messages.end(),
                      "track 1 has no end-of-track event: it was read to the end of its chunk"),
            got.messages.end());
}

}  // namespace

namespace {

// A note that goes on one tick past a bar line: the tick is too short for any note value, so it
// joins the piece before, and no tie is left open (an open one stops the song with the slur
// count message).
TEST(MidiImport, ATickPastABarLineJoinsThePieceBefore) {
  constexpr int Div = 960;
  const Imported got = ImportAndPlay(
      File(0, Div, {Track().Time(0, 4, 2).On(Div * 3, 0, 60).Off(Div + 1, 0, 60).On(0, 0, 62).Off(Div, 0, 62).End()}));
  ASSERT_EQ(got.notes.size(), 2u);
  EXPECT_NEAR(got.notes[0].on, 1500, 1.0);
  EXPECT_NEAR(got.notes[0].off, 2000, 1.0);
  EXPECT_NEAR(got.notes[1].on, 2000, 1.0);
  EXPECT_NEAR(got.notes[1].off, 2500, 1.0);
}

}  // namespace
