// An ABC file read, one of its tunes converted to a PolyDur song, the song read back as a song
// file and played whole on the virtual clock. Input: one control byte (below), then the ABC file.
// The conversion must give a song the song reader takes without a word, and its playback must
// end with no message box, no note still sounding and no data byte of 128 or more.
#include <algorithm>
#include <memory>
#include <string>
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
#include "song/abc/AbcReader.h"
#include "song/abc/AbcSong.h"

namespace tzfuzz {

int FuzzAbcPlayback(const uint8_t* data, size_t size) {
  // Control byte: bits 0-3 pick the tune (modulo the count), bit 4 the song speed 50 %.
  const uint8_t control = size > 0 ? data[0] : 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
  const auto tunes = abc::ListAbcTunes(file);
  if (tunes.empty()) return 0;
  const abc::AbcTuneEntry& entry = tunes[(control & 15) % tunes.size()];

  tz::ScriptedHost host;
  const abc::AbcSong loaded = abc::LoadAbcSong(file, entry, "fuzz.abc", song::SongHeader{}, host);
  FuzzCheck(!loaded.song.Stopped, "the converted song was refused by the song reader");
  FuzzCheck(host.shown.empty(), "reading the converted song showed a message");
  FuzzCheck(loaded.conversion.hdsText.find('\0') == std::string::npos, "the converted song holds a NUL");
  const song::SongReadResult& song = loaded.song;

  tz::VirtualClock clock;
  midi::State state;
  state.Host = &host;
  state.Clock = &clock;
  state.ChannelCount = song.ChannelCount;
  state.PercussionVoices = song.PercussionVoices;
  NoteLedger ledger;
  int badBytes = 0;
  state.MidiOutHandle = std::make_unique<LedgerOutput>(ledger, badBytes);

  player::PlainPlayerView view;
  player::Player player(state, host, clock, view, song.Header, song.Lines);
  player.settings.SpeedIndex = control & 16 ? 5 : 0;
  GuardTurns(host, clock, player);

  player.PlayOrPause();
  FuzzCheck(host.shown.empty(), "the playback of a converted tune showed a message");
  CheckPlaybackEnded(ledger, badBytes, player);
  return 0;
}

}  // namespace tzfuzz
