// Each playback driven on its own, with only a PlaybackContext prepared as the player prepares
// it: it must send what the player sends for the same song, so nothing a song needs has stayed
// behind in the player. And a playback's leftovers must not reach the next playback.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "player/MonoDurPlayback.h"
#include "player/PlaybackContext.h"
#include "player/Player.h"
#include "player/PolyDurPlayback.h"

namespace player {
namespace {

using Lines = std::vector<std::string>;

struct Song {
  const char* name;
  bool polyDur;
  int voices;
  song::SongLines lines;
  std::vector<int> selected;  // the list's selection: the range played
  int64_t stopAtMs;           // -1: plays to its end
  std::deque<tz::Answer> answers;
};

// One output, clock and view: what a playback leaves behind, played either way.
struct Rig {
  explicit Rig(const Song& song) : recorder(clock) {
    std::string error;
    state.MidiOutHandle = recorder.OpenOutput(0, error);
    state.Host = &host;
    state.Clock = &clock;
    state.ChannelCount = static_cast<int16_t>(song.voices);
    header.Pace = 100;
    header.SingleBeatNote = 4;
    header.PolyDur = song.polyDur;
    lines = song.lines;
    view.selected = {song.selected.begin(), song.selected.end()};
    host.answers = song.answers;
    settings.OutputReady = true;
  }

  void WithPlayer(const Song& song) {
    Player player(state, host, clock, view, header, lines);
    player.settings = settings;
    if (song.stopAtMs >= 0) clock.AtMs(song.stopAtMs, [&] { player.Stop(); });
    player.PlayOrPause();
  }

  // What the player's start does before it hands the song to a playback.
  void Alone(const Song& song) {
    bool tempoAsMeta = false;
    int32_t recordMetaTime = 0;
    PlaybackContext c(state, host, clock, view, tempoAsMeta, recordMetaTime, header, lines);
    c.active = settings;
    c.playState = kPlaying;
    const int count = static_cast<int>(lines.size());
    c.firstLine = song.selected.empty() ? 0 : song.selected.front();
    c.lastLine = song.selected.empty() ? count - 1 : song.selected.back();
    c.wholeSong = c.firstLine == 0 && c.lastLine == count - 1;
    if (song.stopAtMs >= 0) clock.AtMs(song.stopAtMs, [&] { c.playState = kStopRequested; });
    if (song.polyDur) PolyDurPlayback(c).Play();
    else MonoDurPlayback(c).Play();
    EXPECT_EQ(c.playState, kIdle) << song.name;
    EXPECT_FALSE(c.playingLine) << song.name << ": the playing phase's line outlived its playback";
  }

  // "ms bytes" of every message; the texts shown; the controls at the end.
  Lines Outcome() const {
    Lines out;
    for (const auto& m : recorder.Messages()) out.push_back(test::MessageText(m));
    for (const auto& text : host.MessageTexts()) out.push_back("box " + text);
    out.push_back(std::string("enabled ") + (view.enabled ? "yes" : "no") + ", play picture " +
                  (view.playPicture ? "yes" : "no"));
    return out;
  }

  tz::VirtualClock clock;
  tz::ScriptedHost host;
  midi::RecorderBackend recorder;
  midi::State state;
  PlainPlayerView view;
  song::SongHeader header;
  song::SongLines lines;
  PlayerSettings settings;
};

song::SongLines Text(const Lines& text) {
  song::SongLines out;
  for (const auto& t : text) out.push_back({t, 0});
  return out;
}

const std::vector<Song>& Songs() {
  static const std::vector<Song> songs{
      {"MonoDur chords and a bar line",
       false,
       1,
       {{"quarter\tC4-3/E4-2", 600}, {"[Bar 1]", 0}, {"half\tG4", 1200}, {"eighth\tA4", 300}},
       {},
       -1,
       {}},
      {"MonoDur stopped during its second chord",
       false,
       1,
       {{"quarter\tC4", 600}, {"quarter\tD4", 600}, {"quarter\tE4", 600}},
       {},
       900,
       {}},
      {"MonoDur range", false, 1, {{"q\tC4", 600}, {"q\tD4", 600}, {"q\tE4", 600}}, {1, 2}, -1, {}},
      {"PolyDur with slur, legato, repeat, endings, a MIDI line and a tempo",
       true,
       2,
       Text({"[Tempo=1/4=120]", "[Midi 176 7 100]", "[Repeat 2x]", "Sb4C/Lb4E", "Se4D/Le4G", "[Ending 1]", "4E/4C",
             "[Ending 2]", "2F/2A", "[Time 3/4]", "4G/x"}),
       {},
       -1,
       {}},
      {"PolyDur with a bad token answered Yes", true, 2, Text({"4C/4E", "4D/16", "4F/4G"}), {}, -1, {tz::Answer::Yes}},
      {"PolyDur stopped while playing", true, 1, Text({"4C", "4D", "4E", "4F"}), {}, 700, {}},
      {"PolyDur range with an unbalanced slur", true, 1, Text({"4C", "Sb4D", "4E", "4F"}), {1, 2}, -1, {}},
      {"PolyDur whole song with an unbalanced slur", true, 1, Text({"4C", "Sb4D", "4E"}), {}, -1, {}},
  };
  return songs;
}

TEST(PlaybackAlone, EachPlaybackSendsWhatThePlayerSendsForTheSameSong) {
  for (const Song& song : Songs()) {
    Rig withPlayer(song), alone(song);
    withPlayer.WithPlayer(song);
    alone.Alone(song);
    const Lines expected = withPlayer.Outcome();
    ASSERT_GT(expected.size(), 2u) << song.name << ": the song sent nothing";
    EXPECT_EQ(alone.Outcome(), expected) << song.name;
  }
}

// A PolyDur playback ends in its playing phase; a MonoDur song with a PACE of 0 then fails in its
// preparation, before it reads a line. That report must name no line of the earlier Timeline.
TEST(PlaybackAlone, AnErrorBeforeTheNextSongIsReadNamesNoLineOfTheLastTimeline) {
  const Song& poly = Songs()[3];
  Rig rig(poly);
  Player player(rig.state, rig.host, rig.clock, rig.view, rig.header, rig.lines);
  player.settings = rig.settings;
  player.PlayOrPause();
  ASSERT_EQ(player.Location(), ProgramLocation::PlayingTimeline);
  ASSERT_GT(player.GetTimeline().Count(), 0);

  song::SongHeader mono;
  mono.Pace = 0;
  mono.SingleBeatNote = 4;
  const song::SongLines monoLines{{"quarter\tC4", 600}};
  player.SetSong(mono, monoLines);
  rig.host.answers = {tz::Answer::No};
  player.PlayOrPause();
  const Lines texts = rig.host.MessageTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind("\r\nError: Division by zero\r\n", 0), 0u) << texts[0];
  EXPECT_EQ(player.GetTimeline().Count(), 0) << "a MonoDur playback shows no Timeline";
  EXPECT_EQ(player.PlayState(), kIdle);
}

}  // namespace
}  // namespace player
