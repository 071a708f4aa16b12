// MonoDur playback: each line is one chord played at once, on the channel panel's channel.
#include <optional>

#include "common/Clock.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "common/TextUtil.h"
#include "midi/Midi.h"
#include "midi/MidiState.h"
#include "midi/ShortMessages.h"
#include "midi/Velocity.h"
#include "player/Player.h"
#include "song/Notation.h"

namespace player {

namespace {

int16_t LimitVelocity(int16_t v) { return v >= 128 ? 127 : (v < 1 ? 1 : v); }

}  // namespace

Player::Flow Player::PlayMonoLine(int i) {
  const song::SongLine& item = lines_->at(static_cast<size_t>(i));
  const std::string& text = item.text;
  if (tz::StartsWithNoCase(text, "[Bar")) return Flow::Next;
  if (view_.HighlightLines()) Highlight(i);

  const size_t tab = text.find('\t');
  const std::string chord = tab == std::string::npos ? text : text.substr(tab + 1);
  if (view_.ShowAnimation()) view_.SetNoteText(chord);

  // Each pitch on its own, so that a bad one is skipped without losing the others.
  const auto items = tz::Split(chord, '/');
  std::vector<std::optional<int16_t>> notes(items.size());
  for (size_t k = 0; k < items.size(); ++k) {
    if (Guard([&] {
          const std::string& name = items[k];
          const int16_t n = song::ConvertNote2Int(name.substr(0, name.find('-')));
          notes[k] = n;
          if (view_.ShowAnimation()) {
            view_.ShowNote(n, 1);
            if (view_.HDMapShown())
              view_.ShowHammer(n, 1, tz::ToInt16(tz::LeadingNumber(name.empty() ? "" : name.substr(name.size() - 1))));
          }
          if (active_.OutputReady) {
            const int d = state_.DefaultDynamic - 1;
            const int16_t velocity =
                midi::VelocityProduct(state_.ChannelInstrument.at(static_cast<size_t>(monoChannel_)).at(1),
                                      state_.DynFactors.at(static_cast<size_t>(d)));
            Send(midi::NoteOn(monoChannel_, n, LimitVelocity(velocity)));
          }
        }) == Flow::End)
      return Flow::End;
  }
  view_.LinePlayed(i);

  if (Guard([&] {
        const int32_t ms = tz::ToInt32(static_cast<double>(item.number) * speedFactor_);
        // A length of zero or less (a negative PACE) ends the wait at once: the schedule never
        // runs back, which would swallow the note-off delays after it.
        if (ms > 0) scheduleUs_ += static_cast<int64_t>(ms) * 1000;
      }) == Flow::End)
    return Flow::End;
  WaitUntilScheduleUs(scheduleUs_);

  if (Guard([&] {
        const int16_t channel = PanelChannel();
        for (const auto& n : notes) {
          if (!n) continue;
          if (active_.OutputReady)
            Send(midi::NoteOff(channel, *n, state_.ChannelInstrument.at(static_cast<size_t>(channel)).at(2)));
          if (view_.ShowAnimation()) view_.ShowNote(*n, 0);
        }
      }) == Flow::End)
    return Flow::End;
  if (view_.ShowAnimation() && view_.HDMapShown()) view_.ShowHammer(0, 0, 0);

  if (playState_ > kPlaying) {
    view_.SetCurrentIndex(i);
    view_.SetSelected(i, true);
  }
  if (playState_ == kPaused) Pause();
  if (playState_ == kStopRequested) return Flow::End;
  view_.SetSelected(i, false);
  if (state_.NoteOffDelay > 0) {
    scheduleUs_ += static_cast<int64_t>(state_.NoteOffDelay) * 1000;
    WaitUntilScheduleUs(scheduleUs_);
  }
  return Flow::Next;
}

}  // namespace player
