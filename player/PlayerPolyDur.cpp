// PolyDur playback: the slur/legato check, the Timeline, and the playing loop with its
// articulation, repeats and endings, records and waits.
#include "common/Clock.h"
#include "common/Host.h"
#include "midi/Midi.h"
#include "midi/MidiState.h"
#include "midi/ShortMessages.h"
#include "player/LineReader.h"
#include "player/Player.h"
#include "player/PlayingTables.h"
#include "record/MidiFileWriter.h"

namespace player {

namespace {

using Tables = Player::PlayingTables;

}  // namespace

bool Player::CountCheck(const LineReader& reader) {
  std::string message;
  const auto& counts = reader.MarkCount();
  for (size_t v = 1; v < counts.size(); ++v) {
    if (counts[v].Slur != 0)
      message += "Voice " + std::to_string(v) + ": Slur/tie begin and ending counts don't match.\r\n";
    if (counts[v].Legato != 0)
      message += "Voice " + std::to_string(v) + ": Legato begin and ending counts don't match.\r\n";
  }
  if (message.empty()) return true;
  Ask("Error:\r\n" + message, tz::Buttons::OK, tz::Icon::Exclamation);
  return false;
}

void Player::PlayPolyDur(LineReader& reader) {
  if (wholeSong_ && !active_.IgnoreMisMatch && !CountCheck(reader)) return;
  bool built = false;
  if (Guard([&] {
        built = timeline_.Build(std::move(eventGrid_), static_cast<int>(lines_->size()), wholeSong_, reader.Pending(),
                                [this](const std::exception& e) { return ReportError(e); });
      }) == Flow::End ||
      !built)
    return;
  tables_ = std::make_unique<PlayingTables>(state_.ChannelCount);
  repeats_ = RepeatJumps{};
  if (Guard([&] { ChannelSetup(); }) == Flow::End) return;
  stats_.StartUs = clock_.NowUs();
  scheduleUs_ = stats_.StartUs;
  programLocation_ = ProgramLocation::PlayingTimeline;
  PlayTimeline();
}

void Player::PlayTimeline() {
  int p = 0;
  playingEntry_ = 0;
  for (;;) {
    const uint32_t t0 = clock_.timeGetTime();
    if (active_.DisplayStats) ++stats_.LagCount;
    if (p > 0 && Guard([&] { NoteOffStep(p); }) == Flow::End) return;

    const bool atEntry = p >= 1 && p <= timeline_.Count();
    if (playState_ > kPlaying && atEntry) {
      view_.SetCurrentIndex(timeline_.at(p).Line);
      view_.SetSelected(timeline_.at(p).Line, true);
    }
    if (playState_ == kPaused) {
      Pause();
      if (playState_ != kStopRequested && atEntry) view_.SetSelected(timeline_.at(p).Line, false);
    }

    ++p;
    Outcome outcome = Outcome::Wait;  // a skipped failure goes on to the entry's wait
    if (Guard([&] { outcome = HandleEntry(p); }) == Flow::End) return;
    if (outcome == Outcome::End) return;
    if (outcome == Outcome::Cycle) continue;
    if (Guard([&] { WaitEntry(p, t0); }) == Flow::End) return;
  }
}

// Switches off the note of the next entry's voice unless a slur or tie holds it.
void Player::NoteOffStep(int p) {
  Tables& t = *tables_;
  const int n = timeline_.Count();
  const TimelineEvent& from = timeline_.at(p + 1 <= n ? p + 1 : p);
  const int16_t V = from.Voice;
  const int16_t N = from.Note;
  const int16_t F = p + 1 <= n ? from.ForceOff : 0;
  const int16_t S = Tables::At(t.SoundingNote, V);
  const bool held = (Tables::At(t.SlurDepth, V) != 0 || N <= -2) && (N == S || N <= -2) && p != n && F != -1;
  if (S >= 0 && active_.OutputReady && !held) {
    const size_t column = 2 + static_cast<size_t>(Tables::At(t.VelocityColumn, V));
    Send(midi::NoteOff(V - 1, S, state_.ChannelInstrument.at(static_cast<size_t>(V - 1)).at(column)));
  }
  if (N >= -1 && state_.NoteOffDelay > 0) {
    scheduleUs_ += static_cast<int64_t>(state_.NoteOffDelay) * 1000;
    WaitUntilScheduleUs(scheduleUs_);
  }
  view_.SetSelected(timeline_.at(p).Line, false);
  if (view_.ShowAnimation() && S >= 0) {
    view_.ShowNote(S, 0);
    if (view_.HDMapShown()) view_.ShowHammer(0, 0, 0);
  }
  // Let the window live; the clock leaves painting out while notes of this moment are still due.
  WaitUntilScheduleUs(scheduleUs_);
}

void Player::ProblemMessage(int line, bool notEnoughEndings) {
  view_.SetSelected(line, true);
  const std::string text =
      "There is a problem around line " + std::to_string(line) +
      (notEnoughEndings ? ".  There are not enough alternate endings for this Repeat section.  The # of Alternate "
                          "endings must equal the # of repeats, if the # of alternate endings is greater than zero."
                        : ".  An [Ending X] or [Repeat End] line was encountered but no [Repeat Xx] exists.");
  Ask(text, tz::Buttons::OK, tz::Icon::Exclamation);
}

// The checks of entry p: records, repeat start, MIDI message, repeat and ending jumps, then the
// note itself. `p` moves with the jumps.
Player::Outcome Player::HandleEntry(int& p) {
  for (;;) {
    playingEntry_ = p;
    if (p > timeline_.Count() || playState_ == kStopRequested) return Outcome::End;
    const TimelineEvent& E = timeline_.at(p);
    const EventDetails& D = E.Details();
    if (D.TimeSigPower > 0) {
      metaRecords_.Add(clock_.timeGetTime(), RecordMetaTime, state_.RecordTicksPerMs, D.Value, D.TimeSigPower, "");
      return Outcome::Wait;
    }
    if (D.Value > 0) {
      metaRecords_.Add(clock_.timeGetTime(), RecordMetaTime, state_.RecordTicksPerMs, D.Value, D.TimeSigPower, D.Text);
      if (TempoAsMeta && state_.Midifile1)
        state_.RecordTicksPerMs = static_cast<float>(static_cast<int16_t>(state_.Midifile1->Division()) /
                                                     static_cast<double>(D.Value) * 1000);
      return Outcome::Wait;
    }
    if (!D.Text.empty()) {
      metaRecords_.Add(clock_.timeGetTime(), RecordMetaTime, state_.RecordTicksPerMs, 0, 0, D.Text);
      return Outcome::Wait;
    }
    if (D.RepeatCount > 0) {
      repeats_.Open(p, E);
      return Outcome::Wait;
    }
    if (active_.OutputReady && D.MidiStatus > 0) {
      // A "[Midi" line: its numbers exactly as written.
      Send(midi::ShortMsg{D.MidiStatus, D.MidiData1, D.MidiData2});
      if (D.MidiStatus >= 192 && D.MidiStatus <= 207) state_.ProgramsDirty = true;
      return Outcome::Wait;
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

void Player::NoteProcessing(int p) {
  Tables& t = *tables_;
  const TimelineEvent& E = timeline_.at(p);
  const int16_t V = E.Voice;
  const int16_t N = E.Note;
  int16_t& sounding = Tables::At(t.SoundingNote, V);
  int16_t& slur = Tables::At(t.SlurDepth, V);
  if ((slur == 0 || N != sounding) && active_.OutputReady && N >= 0) Send(midi::NoteOn(V - 1, N, E.Velocity));
  if (view_.HighlightLines() && N >= -1) Highlight(E.Line);
  sounding = N;
  lastNoteLine_ = E.Line;

  int16_t& legato = Tables::At(t.LegatoDepth, V);
  int16_t& column = Tables::At(t.VelocityColumn, V);
  // The legato footswitch goes out whether or not an output is ready.
  if (E.Mark == NoteMark::LegatoBegin) {
    if (++legato == 1) Send(midi::ControlChange(V - 1, midi::kControllerLegatoFootswitch, 127));
  } else if (E.Mark == NoteMark::LegatoEnd) {
    if (--legato == 0) Send(midi::ControlChange(V - 1, midi::kControllerLegatoFootswitch, 0));
  } else if (E.Mark == NoteMark::SlurBegin) {
    ++slur;
    column = 2;
  } else if (E.Mark == NoteMark::SlurEnd) {
    if (--slur == 0) column = 0;
  }

  if (view_.ShowAnimation() && N >= 0) {
    view_.ShowNote(N, 1);
    if (view_.HDMapShown()) view_.ShowHammer(N, 1, E.Bridge);
  }
  if (view_.ShowAnimation() && N >= -1) view_.SetNoteText(lines_->at(static_cast<size_t>(E.Line)).text);
  if (N >= -1) view_.LinePlayed(E.Line);
}

// The statistics and the wait of entry p, toward the absolute schedule.
void Player::WaitEntry(int p, uint32_t t0) {
  if (p < 1 || p > timeline_.Count()) return;
  const int32_t wait = timeline_.at(p).Time;
  if (active_.DisplayStats) stats_.AddWait(static_cast<int32_t>(clock_.timeGetTime() - t0), lastNoteLine_, wait);
  if (wait == 0) return;
  scheduleUs_ += static_cast<int64_t>(wait) * 1000;
  WaitUntilScheduleUs(scheduleUs_);
}

}  // namespace player
