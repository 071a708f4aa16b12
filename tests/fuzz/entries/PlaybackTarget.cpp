// A whole playback on the virtual clock: reading pass, Timeline, repeats, the playing loop,
// pause and stop. Input: a control block (below), then the song file. After the playback no
// note may still sound and no data byte may have reached 128.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "FuzzEntries.h"
#include "FuzzSupport.h"
#include "NoteLedger.h"
#include "PlaybackGuard.h"
#include "common/Clock.h"
#include "midi/MidiState.h"
#include "player/Player.h"
#include "player/PlayerView.h"
#include "song/SongReader.h"

namespace tzfuzz {

namespace {

// The first kControlSize bytes of the input (missing ones read as 0).
struct Control {
  uint8_t flags;       // bit 0 stats, 1 ignore mismatches, 2 reset controllers, 3 highlight,
                       // 4 animation, 5 dulcimer shown, 6 maximized, 7 no output ready
  uint8_t speed;       // song speed position, modulo 10
  uint8_t pauseAt[2];  // ms / 10 from the start; 0: no pause
  uint8_t pauseFor;    // pause length, ms / 10
  uint8_t stopAt[2];   // ms / 10; 0: no stop
  uint8_t firstLine;   // selection, modulo the line count; 0xFF: nothing selected
  uint8_t lastLine;
  uint8_t answers[4];    // Yes/No to the questions, low bit first
  uint8_t noteOffDelay;  // ms
  uint8_t channel;       // the channel panel's channel, modulo 16
  uint8_t reserved;
};
constexpr size_t kControlSize = sizeof(Control);
static_assert(kControlSize == 16);

int Ms(const uint8_t (&b)[2]) { return (b[0] | b[1] << 8) * 10; }

}  // namespace

int FuzzPlayback(const uint8_t* data, size_t size) {
  Control c{};
  std::memcpy(&c, data, std::min(size, kControlSize));
  const size_t skip = std::min(size, kControlSize);
  const std::string_view file(reinterpret_cast<const char*>(data) + skip, size - skip);

  tz::ScriptedHost host;
  AnswerFrom(host, c.answers[0] | c.answers[1] << 8 | c.answers[2] << 16 | uint64_t{c.answers[3]} << 24, 32);
  const song::SongHeader previous;
  const song::SongReadResult song = song::ReadSongText(file, "fuzz.hds", previous, host);
  if (song.Stopped) return 0;

  tz::VirtualClock clock;
  midi::State state;
  state.Host = &host;
  state.Clock = &clock;
  state.ChannelCount = song.ChannelCount;
  state.PercussionVoices = song.PercussionVoices;
  state.NoteOffDelay = c.noteOffDelay;
  NoteLedger ledger;
  int badBytes = 0;
  state.MidiOutHandle = std::make_unique<LedgerOutput>(ledger, badBytes);

  player::PlainPlayerView view;
  view.highlightLines = c.flags & 8;
  view.showAnimation = c.flags & 16;
  view.hdMapShown = c.flags & 32;
  view.maximized = c.flags & 64;
  view.channelTag = std::to_string(c.channel % 16);
  const int count = static_cast<int>(song.Lines.size());
  if (c.firstLine != 0xFF && count > 0) view.selected = {c.firstLine % count, c.lastLine % count};

  player::Player player(state, host, clock, view, song.Header, song.Lines);
  player.settings.DisplayStats = c.flags & 1;
  player.settings.IgnoreMisMatch = c.flags & 2;
  player.settings.ResetAllControllers = c.flags & 4;
  player.settings.OutputReady = !(c.flags & 128);
  player.settings.SpeedIndex = c.speed % 10;
  if (Ms(c.pauseAt) > 0) {
    clock.AtMs(Ms(c.pauseAt), [&] { player.PlayOrPause(); });
    clock.AtMs(Ms(c.pauseAt) + c.pauseFor * 10, [&] { player.PlayOrPause(); });
  }
  if (Ms(c.stopAt) > 0) clock.AtMs(Ms(c.stopAt), [&] { player.Stop(); });
  GuardTurns(host, clock, player);

  player.PlayOrPause();
  CheckPlaybackEnded(ledger, badBytes, player);
  return 0;
}

}  // namespace tzfuzz
