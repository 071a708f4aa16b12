#include "player/PlaybackContext.h"

#include <algorithm>
#include <mutex>

#include "common/Clock.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "midi/Midi.h"
#include "midi/MidiState.h"
#include "midi/ShortMessages.h"
#include "song/Notation.h"

namespace player {

float SpeedFactorFor(int position) { return static_cast<float>(1 + 0.1 * position); }

PlaybackContext::PlaybackContext(midi::State& state, tz::Host& host, tz::Clock& clock, PlayerView& view,
                                 const bool& tempoAsMeta, int32_t& recordMetaTime, const song::SongHeader& header,
                                 const song::SongLines& lines)
    : state(state),
      host(host),
      clock(clock),
      realTimeClock(dynamic_cast<const tz::SteadyClock*>(&clock) != nullptr),
      view(view),
      tempoAsMeta(tempoAsMeta),
      recordMetaTime(recordMetaTime),
      header(&header),
      lines(&lines) {}

bool PlaybackContext::ReportError(const std::exception& e) {
  std::string where;
  int line = -1;
  if (location == ProgramLocation::ReadingLines && readingLine >= 0) {
    line = readingLine;
  } else if (location == ProgramLocation::PlayingTimeline && playingLine) {
    line = playingLine();
  }
  if (line >= 0) {
    where = "Error around line " + std::to_string(line);
    view.SetSelected(line, true);
  }
  const std::string text = where + "\r\nError: " + ErrorDescription(e) +
                           "\r\nProgram location: " + std::to_string(static_cast<int>(location)) +
                           "\r\nDo you want to continue?";
  // Time spent answering must not make the rest of the song rush to catch up.
  const int64_t asked = clock.NowUs();
  const tz::Answer answer = Ask(text, tz::Buttons::YesNo, tz::Icon::Question);
  scheduleUs += clock.NowUs() - asked;
  return answer == tz::Answer::Yes;
}

tz::Answer PlaybackContext::Ask(const std::string& text, tz::Buttons buttons, tz::Icon icon) {
  Silence();
  view.ShowPending();
  return host.MsgBox(text, buttons, icon);
}

void PlaybackContext::Send(const midi::ShortMsg& message) {
  // The bytes as they go on the wire, made once for the ledger and the port: a "[Midi" value
  // above 255 runs into the next byte.
  uint8_t bytes[3];
  const size_t count = midi::ShortMsgBytes(midi::PackShortMsg(message), bytes);
  if ((bytes[0] & 0xF0) == 0x90) {
    // Each channel's bit is set once: later note-ons only read it (only this thread sets bits
    // while a playback runs).
    const auto bit = static_cast<uint16_t>(1u << (bytes[0] & 0x0F));
    if ((noteOnChannels.load(std::memory_order_relaxed) & bit) == 0) noteOnChannels.fetch_or(bit);
  }
  sounding.Take(bytes, count);
  midi::SendShortBytes(state, bytes, count);
}

void PlaybackContext::SendNoteOff(int32_t channel, int32_t note, int32_t velocity) {
  // A note switched off twice at one moment (a repeat that takes no time passes it again and
  // again) would flood the port with copies that change nothing.
  if (!sounding.IsSounding(channel, note)) return;
  Send(midi::NoteOff(channel, note, velocity));
}

void PlaybackContext::Silence() {
  if (!sounding.Any()) return;
  sounding.TakeAll([&](int channel, int note) {
    midi::SendShortMsg(state, midi::NoteOff(channel, note, state.ChannelInstrument[static_cast<size_t>(channel)][2]));
  });
  ClearDisplays();
}

void PlaybackContext::WaitUntilScheduleUs(int64_t dueUs) {
  // The window paints what this moment changed while the playback sleeps toward the next one.
  if (dueUs - clock.NowUs() > kShowBeforeWaitUs) view.ShowPending();
  // In real time a stop ends the wait: the loop then silences what sounds at once, instead of
  // when the note would have ended (seconds later for a long one). On the virtual clock every
  // wait runs whole, so a conversion's messages and times stay exactly as written.
  if (realTimeClock) {
    for (int64_t now = clock.NowUs(); dueUs - now > kStopCheckUs; now = clock.NowUs()) {
      if (playState == kStopRequested) return;
      clock.WaitUntilUs(now + kStopCheckUs, host);
    }
    if (playState == kStopRequested) return;
  }
  clock.WaitUntilUs(dueUs, host);
}

void PlaybackContext::WaitMs(int64_t ms) {
  scheduleUs += ms * 1000;
  WaitUntilScheduleUs(scheduleUs);
}

void PlaybackContext::Pause() {
  Silence();
  view.ShowPlayPicture(false);
  view.ShowPending();
  const int64_t start = clock.NowUs();
  // Waits through the clock, so the event loop sleeps and a virtual clock can resume.
  while (playState == kPaused) clock.WaitUntilUs(clock.NowUs() + 10000, host);
  scheduleUs += clock.NowUs() - start;
  if (playState == kPlaying) view.ShowPlayPicture(true);
}

void PlaybackContext::Highlight(int line) {
  // Whatever the list's height, the playing line stays in view.
  const int top = view.TopIndex();
  if (line < top || line - top >= std::max(1, view.VisibleRows())) view.SetTopIndex(line);
  view.SetSelected(line, true);
}

int16_t PlaybackContext::PanelChannel() const { return tz::ToInt16(tz::LeadingNumber(view.ChannelPanelTag())); }

void PlaybackContext::ChannelSetup() {
  if (!active.OutputReady) return;
  midi::SendChannelSetup(state, active.ResetAllControllers || state.Recording, false);
  host.DoEvents();
}

void PlaybackContext::AllNotesOff(const PlayerSettings& settings) {
  if (!settings.OutputReady) return;
  const uint16_t channels = state.SongChannels() | noteOnChannels;
  for (int c = 0; c < 16; ++c) {
    if (!(channels & (1u << c))) continue;
    midi::SendShortMsg(state, midi::ControlChange(c, midi::kControllerAllNotesOff, 0));
  }
}

void PlaybackContext::ClearDisplays() {
  view.ClearNoteMarks();
  if (view.FretMapShown()) view.RepaintFretMap();
  if (view.HDMapShown()) view.ShowHammer(0, 0, 0);
}

void PlaybackContext::Prepare() {
  sounding.Clear();
  metaRecords.Clear();
  stats = LagStats{};
  stats.StartUs = clock.NowUs();
  // The practice tempo replaces the Song Speed: the song is read at its written tempo and each
  // pass scales its waits.
  speedFactor = active.practice.practiceMode ? 1.0f : SpeedFactorFor(active.SpeedIndex);
  secsPerWholeNote = song::Convert2SecsPerWholeNote(header->Pace, header->SingleBeatNote);
}

Flow PlaybackContext::StartReading() {
  view.ShowPlayPicture(true);
  location = ProgramLocation::ReadingLines;
  return Guard([&] {
    monoChannel = PanelChannel();
    state.MonoChannel = monoChannel;
  });
}

void PlaybackContext::End() {
  host.DoEvents();
  playState = kIdle;
  Guard([&] { AllNotesOff(active); });
  sounding.Clear();
  ClearDisplays();
  if (header->PolyDur && active.DisplayStats && !closing) {
    const int64_t seconds = (clock.NowUs() - stats.StartUs) / 1000000;
    Ask(stats.BoxText(seconds), tz::Buttons::OK, tz::Icon::Information);
  }
  if (state.Recording) {
    Guard([&] { FinishRecording(state, host, metaRecords, tempoAsMeta); });
    {
      const std::lock_guard lock(state.SendLock);
      state.Recording = false;
    }
    view.RecordingFinished();
  }
  if (state.ProgramsDirty && !state.RecordSilent) Guard([&] { ChannelSetup(); });
  state.RecordSilent = false;
  view.FormEnableToggle(true);
  view.ShowPlayPicture(false);
  host.SetPointer(tz::Pointer::Default);
}

}  // namespace player
