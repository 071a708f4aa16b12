#include "player/PolyDurPlayback.h"

#include <utility>

#include "common/Clock.h"
#include "common/Host.h"
#include "midi/MidiState.h"
#include "midi/ShortMessages.h"
#include "player/LineReader.h"
#include "record/MidiFileWriter.h"

namespace player {

PolyDurPlayback::PolyDurPlayback(PlaybackContext& context) : c_(context) {
  c_.playingLine = [this] { return PlayingLine(); };
}

PolyDurPlayback::~PolyDurPlayback() { c_.playingLine = nullptr; }

int PolyDurPlayback::PlayingLine() const {
  return playingEntry_ >= 1 && playingEntry_ <= timeline_.Count() ? timeline_.at(playingEntry_).Line : -1;
}

void PolyDurPlayback::Play() {
  if (Start() == Flow::End || ReadLines() == Flow::End) return c_.End();
  if (reader_) c_.secsPerWholeNote = reader_->SecsPerWholeNote();
  c_.location = ProgramLocation::BuildingTimeline;
  if (reader_ && eventGrid_.RowsUsed() > 0) PlayRead();
  practice_.Finish();
  c_.End();
}

Flow PolyDurPlayback::Start() {
  c_.ClearDisplays();
  if (c_.Guard([&] {
        eventGrid_ = EventGrid(c_.LineCount() + 20, c_.state.ChannelCount);
        c_.Prepare();
      }) == Flow::End ||
      c_.StartReading() == Flow::End)
    return Flow::End;
  return c_.Guard([&] {
    reader_ = std::make_unique<LineReader>(c_.state, eventGrid_, c_.wholeSong, c_.speedFactor, c_.secsPerWholeNote,
                                           c_.header->SingleBeatNote);
    reader_->onVoiceError = [this](const std::exception& e) { return c_.ReportError(e); };
  });
}

Flow PolyDurPlayback::ReadLines() {
  c_.scheduleUs = c_.clock.NowUs();
  for (int i = c_.firstLine; i <= c_.lastLine && i < c_.LineCount(); ++i) {
    c_.readingLine = i;
    c_.view.SetSelected(i, false);
    if (!reader_) break;
    bool fieldsMatch = true;
    if (c_.Guard([&] { fieldsMatch = reader_->ReadLine(i, c_.LineText(i)); }) == Flow::End) return Flow::End;
    if (!fieldsMatch) {
      c_.view.SetSelected(i, true);
      c_.Ask(
          "Error on line " + std::to_string(i) + "\r\nThe note count doesn't match the PolyPhony value in the header.",
          tz::Buttons::OK, tz::Icon::None);
      return Flow::End;
    }
  }
  return Flow::Next;
}

bool PolyDurPlayback::CountCheck() const {
  std::string message;
  const auto& counts = reader_->MarkCount();
  for (size_t v = 1; v < counts.size(); ++v) {
    if (counts[v].Slur != 0)
      message += "Voice " + std::to_string(v) + ": Slur/tie begin and ending counts don't match.\r\n";
    if (counts[v].Legato != 0)
      message += "Voice " + std::to_string(v) + ": Legato begin and ending counts don't match.\r\n";
  }
  if (message.empty()) return true;
  c_.Ask("Error:\r\n" + message, tz::Buttons::OK, tz::Icon::Exclamation);
  return false;
}

void PolyDurPlayback::PlayRead() {
  if (c_.wholeSong && !c_.active.IgnoreMisMatch && !CountCheck()) return;
  bool built = false;
  if (c_.Guard([&] {
        built = timeline_.Build(std::move(eventGrid_), c_.LineCount(), c_.wholeSong, reader_->Pending(),
                                [this](const std::exception& e) { return c_.ReportError(e); });
      }) == Flow::End ||
      !built)
    return;
  StartTables();
  if (c_.Guard([&] { c_.ChannelSetup(); }) == Flow::End) return;
  c_.stats.StartUs = c_.clock.NowUs();
  c_.scheduleUs = c_.stats.StartUs;
  if (practice_.Active()) {
    if (practice_.Begin(MeterTempoAt(*c_.header, *c_.lines, c_.firstLine)) == Flow::End) return;
    c_.stats.StartUs = c_.scheduleUs;  // the song's time starts after the count-in
  }
  c_.location = ProgramLocation::PlayingTimeline;
  PlayTimeline();
}

void PolyDurPlayback::StartTables() {
  tables_ = PlayingTables(c_.state.ChannelCount);
  repeats_ = RepeatJumps{};
}

void PolyDurPlayback::PlayTimeline() {
  int p = 0;
  playingEntry_ = 0;
  for (;;) {
    const uint32_t t0 = c_.active.DisplayStats ? c_.clock.timeGetTime() : 0;  // only the statistics use it
    if (c_.active.DisplayStats) ++c_.stats.LagCount;
    if (p > 0 && c_.Guard([&] { NoteOffStep(p); }) == Flow::End) return;

    const bool atEntry = p >= 1 && p <= timeline_.Count();
    if (c_.playState > kPlaying && atEntry) {
      c_.view.SetCurrentIndex(timeline_.at(p).Line);
      c_.view.SetSelected(timeline_.at(p).Line, true);
    }
    if (c_.playState == kPaused) {
      c_.Pause();
      if (c_.playState != kStopRequested && atEntry) c_.view.SetSelected(timeline_.at(p).Line, false);
    }

    ++p;
    Outcome outcome = Outcome::Wait;  // a skipped failure goes on to the entry's wait
    if (c_.Guard([&] { outcome = HandleEntry(p); }) == Flow::End) return;
    if (outcome == Outcome::End) {
      // The passage's end is where its last note ends: the next pass starts there.
      if (p <= timeline_.Count() || !practice_.Active() || !practice_.NextPass()) return;
      StartTables();
      p = 0;
      playingEntry_ = 0;
      continue;
    }
    if (outcome == Outcome::Cycle) continue;
    if (c_.Guard([&] { WaitEntry(p, t0); }) == Flow::End) return;
  }
}

// Switches off the note of the next entry's voice unless a slur or tie holds it.
void PolyDurPlayback::NoteOffStep(int p) {
  PlayingTables& t = tables_;
  const int n = timeline_.Count();
  const TimelineEvent& from = timeline_.at(p + 1 <= n ? p + 1 : p);
  const int16_t V = from.Voice;
  const int16_t N = from.Note;
  const int16_t F = p + 1 <= n ? from.ForceOff : 0;
  const int16_t S = PlayingTables::At(t.SoundingNote, V);
  const bool held = (PlayingTables::At(t.SlurDepth, V) != 0 || N <= -2) && (N == S || N <= -2) && p != n && F != -1;
  if (S >= 0 && c_.active.OutputReady && !held) {
    const size_t column = 2 + static_cast<size_t>(PlayingTables::At(t.VelocityColumn, V));
    const int channel = c_.state.VoiceChannel(V);
    c_.SendNoteOff(channel, S, c_.state.ChannelInstrument.at(static_cast<size_t>(channel)).at(column));
  }
  if (N >= -1 && c_.state.NoteOffDelay > 0) c_.WaitMs(c_.state.NoteOffDelay);
  c_.view.SetSelected(timeline_.at(p).Line, false);
  // A held note keeps its mark: the marks show what sounds.
  if (c_.view.ShowAnimation() && S >= 0 && !held) {
    c_.view.ShowNote(S, 0);
    if (c_.view.HDMapShown()) c_.view.ShowHammer(0, 0, 0);
  }
  // Let the window live; the clock leaves painting out while notes of this moment are still due.
  c_.WaitUntilScheduleUs(c_.scheduleUs);
}

void PolyDurPlayback::ProblemMessage(int line, bool notEnoughEndings) {
  c_.view.SetSelected(line, true);
  const std::string text =
      "There is a problem around line " + std::to_string(line) +
      (notEnoughEndings ? ".  There are not enough alternate endings for this Repeat section.  The # of Alternate "
                          "endings must equal the # of repeats, if the # of alternate endings is greater than zero."
                        : ".  An [Ending X] or [Repeat End] line was encountered but no [Repeat Xx] exists.");
  c_.Ask(text, tz::Buttons::OK, tz::Icon::Exclamation);
}

// The checks of entry p: records, repeat start, MIDI message, repeat and ending jumps, then the
// note itself. `p` moves with the jumps.
PolyDurPlayback::Outcome PolyDurPlayback::HandleEntry(int& p) {
  for (;;) {
    playingEntry_ = p;
    if (p > timeline_.Count() || c_.playState == kStopRequested) return Outcome::End;
    const TimelineEvent& E = timeline_.at(p);
    // A plain note (no details) is no record, section start or MIDI message.
    if (E.HasDetails()) {
      const EventDetails& D = E.Details();
      if (Record(D)) return Outcome::Wait;
      if (D.RepeatCount > 0) {
        repeats_.Open(p, E);
        return Outcome::Wait;
      }
      if (c_.active.OutputReady && D.MidiStatus > 0) {
        // A "[Midi" line: its numbers exactly as written.
        c_.Send(midi::ShortMsg{D.MidiStatus, D.MidiData1, D.MidiData2});
        if (D.MidiStatus >= 192 && D.MidiStatus <= 207) c_.state.ProgramsDirty = true;
        return Outcome::Wait;
      }
    }
    switch (repeats_.Jump(p, timeline_)) {
      case RepeatJumps::Next::Play: break;
      case RepeatJumps::Next::Wait: return Outcome::Wait;
      case RepeatJumps::Next::Cycle: return Outcome::Cycle;
      case RepeatJumps::Next::Again: continue;
      case RepeatJumps::Next::PlayHere:
        playingEntry_ = p;
        NoteProcessing(p);
        return Outcome::Wait;
      case RepeatJumps::Next::Problem:
        ProblemMessage(repeats_.ProblemLine(), repeats_.NotEnoughEndings());
        return Outcome::End;
    }
    if (E.Note == kDirective) return Outcome::Wait;
    NoteProcessing(p);
    return Outcome::Wait;
  }
}

// A time signature, a tempo or a text for the recording, each at the moment it is reached.
bool PolyDurPlayback::Record(const EventDetails& D) {
  midi::State& state = c_.state;
  if (D.TimeSigPower > 0) {
    if (practice_.Active()) practice_.MeterLine(D.Value, D.TimeSigPower);
    c_.metaRecords.Add(c_.clock.timeGetTime(), c_.recordMetaTime, state.RecordTicksPerMs, D.Value, D.TimeSigPower, "");
  } else if (D.Value > 0) {
    if (practice_.Active()) practice_.TempoLine(D.Text);
    c_.metaRecords.Add(c_.clock.timeGetTime(), c_.recordMetaTime, state.RecordTicksPerMs, D.Value, D.TimeSigPower,
                       D.Text);
    if (c_.tempoAsMeta && state.Midifile1)
      state.RecordTicksPerMs =
          static_cast<float>(static_cast<int16_t>(state.Midifile1->Division()) / static_cast<double>(D.Value) * 1000);
  } else if (!D.Text.empty()) {
    c_.metaRecords.Add(c_.clock.timeGetTime(), c_.recordMetaTime, state.RecordTicksPerMs, 0, 0, D.Text);
  } else {
    return false;
  }
  return true;
}

void PolyDurPlayback::NoteProcessing(int p) {
  const TimelineEvent& E = timeline_.at(p);
  const int16_t V = E.Voice;
  const int16_t N = E.Note;
  int16_t& sounding = PlayingTables::At(tables_.SoundingNote, V);
  const int16_t slur = PlayingTables::At(tables_.SlurDepth, V);
  if ((slur == 0 || N != sounding) && c_.active.OutputReady && N >= 0)
    c_.Send(midi::NoteOn(c_.state.VoiceChannel(V), N, E.Velocity));
  if (c_.view.HighlightLines() && N >= -1) c_.Highlight(E.Line);
  sounding = N;
  lastNoteLine_ = E.Line;
  Articulation(E);

  if (c_.view.ShowAnimation() && N >= 0) {
    c_.view.ShowNote(N, 1);
    if (c_.view.HDMapShown()) c_.view.ShowHammer(N, 1, E.Bridge);
  }
  if (c_.view.ShowAnimation() && N >= -1) c_.view.SetNoteText(c_.LineText(E.Line));
  if (N >= -1) c_.view.LinePlayed(E.Line);
}

// The entry's slur or legato mark. The legato footswitch goes out whether or not an output is
// ready.
void PolyDurPlayback::Articulation(const TimelineEvent& E) {
  const int16_t V = E.Voice;
  int16_t& slur = PlayingTables::At(tables_.SlurDepth, V);
  int16_t& legato = PlayingTables::At(tables_.LegatoDepth, V);
  int16_t& column = PlayingTables::At(tables_.VelocityColumn, V);
  if (E.Mark == NoteMark::LegatoBegin) {
    if (++legato == 1) c_.Send(midi::ControlChange(c_.state.VoiceChannel(V), midi::kControllerLegatoFootswitch, 127));
  } else if (E.Mark == NoteMark::LegatoEnd) {
    if (--legato == 0) c_.Send(midi::ControlChange(c_.state.VoiceChannel(V), midi::kControllerLegatoFootswitch, 0));
  } else if (E.Mark == NoteMark::SlurBegin) {
    ++slur;
    column = 2;
  } else if (E.Mark == NoteMark::SlurEnd) {
    if (--slur == 0) column = 0;
  }
}

// The statistics and the wait of entry p, toward the absolute schedule.
void PolyDurPlayback::WaitEntry(int p, uint32_t t0) {
  if (p < 1 || p > timeline_.Count()) return;
  const int32_t wait = timeline_.at(p).Time;
  if (c_.active.DisplayStats) c_.stats.AddWait(static_cast<int32_t>(c_.clock.timeGetTime() - t0), lastNoteLine_, wait);
  if (wait == 0) return;
  if (practice_.Active()) practice_.Wait(wait);
  else c_.WaitMs(wait);
}

}  // namespace player
