#include "player/Player.h"

#include <algorithm>
#include <utility>

#include "common/Clock.h"
#include "common/Host.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "midi/Midi.h"
#include "midi/MidiState.h"
#include "midi/ShortMessages.h"
#include "player/LineReader.h"
#include "player/PlayingTables.h"
#include "player/RunTimeError.h"
#include "song/Notation.h"

namespace player {

float SpeedFactorFor(int position) { return static_cast<float>(1 + 0.1 * position); }

Player::Player(midi::State& state, tz::Host& host, tz::Clock& clock, PlayerView& view, const song::SongHeader& header,
               const song::SongLines& lines)
    : state_(state), host_(host), clock_(clock), view_(view), header_(&header), lines_(&lines) {}

Player::~Player() {
  playState_ = kStopRequested;
  if (thread_.joinable()) thread_.join();
}

void Player::RunOnThread(Post post) { post_ = std::move(post); }

void Player::SetSong(const song::SongHeader& header, const song::SongLines& lines) {
  header_ = &header;
  lines_ = &lines;
}

void Player::PlayOrPause() {
  player::PlayState expected = kPlaying;
  if (playState_.compare_exchange_strong(expected, kPaused)) return;
  expected = kPaused;
  if (playState_.compare_exchange_strong(expected, kPlaying)) return;
  // A click while a stop is pending must not start a second playback inside the first.
  if (running_ || lines_->empty()) return;
  running_ = true;
  bool begun = false;
  try {
    begun = BeginPlayback();
  } catch (...) {
    running_ = false;
    throw;
  }
  if (!begun) return Finished();
  if (!post_) {
    RunBodyGuarded();
    return Finished();
  }
  thread_ = std::jthread([this, alive = std::weak_ptr<int>(alive_)] {
    tz::PrepareTimingThread();
    tz::RaiseTimingPriority();
    RunBodyGuarded();
    post_([this, alive] {
      if (alive.lock()) Finished();
    });
  });
}

void Player::PlayThen(std::function<void()> afterEnd) {
  if (!running_) PlayOrPause();
  if (!running_) {
    if (afterEnd) afterEnd();
    return;
  }
  afterEnd_ = std::move(afterEnd);
}

void Player::RunBodyGuarded() {
  try {
    PlayBody();
  } catch (...) {
    // An error no step caught: the song still ends as a stop would end it, then the error goes on
    // to the program's last guard, on the owner's thread.
    escaped_ = std::current_exception();
    try {
      EndOfPlayback();
    } catch (...) {}
  }
}

void Player::Finished() {
  if (thread_.joinable()) thread_.join();
  running_ = false;
  view_.PlaybackEnded();
  const std::exception_ptr escaped = std::exchange(escaped_, nullptr);
  if (escaped) {
    afterEnd_ = nullptr;
    std::rethrow_exception(escaped);
  }
  if (auto after = std::move(afterEnd_)) {
    afterEnd_ = nullptr;
    after();
  }
}

void Player::Stop() { playState_ = kStopRequested; }

void Player::AllNotesOff() {
  const PlayerSettings s = running_ ? active_ : (readSettings ? readSettings() : settings);
  if (!s.OutputReady) return;
  const int songChannels = std::clamp<int>(state_.ChannelCount, 0, 16);
  const uint16_t noteOnChannels = noteOnChannels_;
  for (int c = 0; c < 16; ++c) {
    if (c >= songChannels && !(noteOnChannels & (1u << c))) continue;
    midi::SendShortMsg(state_, midi::ControlChange(c, midi::kControllerAllNotesOff, 0));
  }
}

void Player::Send(const midi::ShortMsg& message) {
  // The status byte as it goes on the wire: a "[Midi" value above 255 runs into the next byte.
  const auto wireStatus = static_cast<uint8_t>(message.status);
  if ((wireStatus & 0xF0) == 0x90) noteOnChannels_.fetch_or(static_cast<uint16_t>(1u << (wireStatus & 0x0F)));
  midi::SendShortMsg(state_, message);
}

void Player::PlayFromList() { PlayOrPause(); }

void Player::CopyCurrentLine() {
  const int index = view_.CurrentIndex();
  const bool valid = index >= 0 && static_cast<size_t>(index) < lines_->size();
  host_.SetClipboardText(valid ? (*lines_)[static_cast<size_t>(index)].text : std::string());
}

void Player::StopThen(std::function<void()> afterEnd) {
  if (!running_) {
    if (afterEnd) afterEnd();
    return;
  }
  playState_ = kStopRequested;
  afterEnd_ = std::move(afterEnd);
}

bool Player::ReportError(const std::exception& e) {
  std::string where;
  int line = -1;
  if (programLocation_ == ProgramLocation::ReadingLines && readingLine_ >= 0) {
    line = readingLine_;
  } else if (programLocation_ == ProgramLocation::PlayingTimeline && playingEntry_ >= 1 &&
             playingEntry_ <= timeline_.Count()) {
    line = timeline_.at(playingEntry_).Line;
  }
  if (line >= 0) {
    where = "Error around line " + std::to_string(line);
    view_.SetSelected(line, true);
  }
  const std::string text = where + "\r\nError: " + ErrorDescription(e) +
                           "\r\nProgram location: " + std::to_string(static_cast<int>(programLocation_)) +
                           "\r\nDo you want to continue?";
  // Time spent answering must not make the rest of the song rush to catch up.
  const int64_t asked = clock_.NowUs();
  const tz::Answer answer = Ask(text, tz::Buttons::YesNo, tz::Icon::Question);
  scheduleUs_ += clock_.NowUs() - asked;
  return answer == tz::Answer::Yes;
}

tz::Answer Player::Ask(const std::string& text, tz::Buttons buttons, tz::Icon icon) {
  view_.ShowPending();
  return host_.MsgBox(text, buttons, icon);
}

void Player::WaitUntilScheduleUs(int64_t dueUs) {
  // The window paints what this moment changed while the playback sleeps toward the next one.
  if (dueUs - clock_.NowUs() > kShowBeforeWaitUs) view_.ShowPending();
  clock_.WaitUntilUs(dueUs, host_);
}

void Player::Pause() {
  view_.ShowPending();
  const int64_t start = clock_.NowUs();
  // Waits through the clock, so the event loop sleeps and a virtual clock can resume.
  while (playState_ == kPaused) clock_.WaitUntilUs(clock_.NowUs() + 10000, host_);
  scheduleUs_ += clock_.NowUs() - start;
}

void Player::Highlight(int line) {
  const int top = view_.TopIndex();
  if ((!view_.IsMaximized() && line - top > 8) || line - top > 19) view_.SetTopIndex(line);
  view_.SetSelected(line, true);
}

int16_t Player::PanelChannel() const { return tz::ToInt16(tz::LeadingNumber(view_.ChannelPanelTag())); }

void Player::ChannelSetup() {
  if (!active_.OutputReady) return;
  midi::SendChannelSetup(state_, active_.ResetAllControllers || state_.Recording, false);
  host_.DoEvents();
}

void Player::PrepareTables() {
  const int count = static_cast<int>(lines_->size());
  eventGrid_ = EventGrid(count + 20, state_.ChannelCount);
  timeline_ = Timeline{};
  tables_ = std::make_unique<PlayingTables>(state_.ChannelCount);
  metaRecords_.Clear();
  stats_ = LagStats{};
  stats_.StartUs = clock_.NowUs();
  lastNoteLine_ = 0;
  speedFactor_ = SpeedFactorFor(active_.SpeedIndex);
  secsPerWholeNote_ = song::Convert2SecsPerWholeNote(header_->Pace, header_->SingleBeatNote);
}

bool Player::BeginPlayback() {
  active_ = readSettings ? readSettings() : settings;
  readingLine_ = -1;
  playingEntry_ = 0;
  noteOnChannels_ = 0;
  host_.SetPointer(tz::Pointer::Hourglass);
  playState_ = kPlaying;
  view_.FormEnableToggle(false);
  const int count = static_cast<int>(lines_->size());
  if (Guard([&] {
        const auto selected = view_.SelectedIndexes();
        firstLine_ = selected.empty() ? 0 : selected.front();
        lastLine_ = selected.empty() ? count - 1 : selected.back();
      }) == Flow::End) {
    EndOfPlayback();
    return false;
  }
  wholeSong_ = firstLine_ == 0 && lastLine_ == count - 1;
  view_.PlaybackStarting();
  return true;
}

void Player::PlayBody() {
  const bool polyDur = header_->PolyDur;
  const int count = static_cast<int>(lines_->size());

  view_.ClearNoteMarks();
  if (view_.FretMapShown()) view_.RepaintFretMap();
  if (view_.HDMapShown()) view_.ShowHammer(0, 0, 0);

  if (Guard([&] { PrepareTables(); }) == Flow::End) return EndOfPlayback();
  if (!tables_) tables_ = std::make_unique<PlayingTables>(state_.ChannelCount);
  if (!polyDur && Guard([&] { ChannelSetup(); }) == Flow::End) return EndOfPlayback();
  view_.ShowPlayPicture(true);
  programLocation_ = ProgramLocation::ReadingLines;
  if (Guard([&] {
        monoChannel_ = PanelChannel();
        state_.MonoChannel = monoChannel_;
      }) == Flow::End)
    return EndOfPlayback();

  std::unique_ptr<LineReader> reader;
  if (polyDur && Guard([&] {
                   reader = std::make_unique<LineReader>(state_, eventGrid_, wholeSong_, speedFactor_,
                                                         secsPerWholeNote_, header_->SingleBeatNote);
                   reader->onVoiceError = [this](const std::exception& e) { return ReportError(e); };
                 }) == Flow::End)
    return EndOfPlayback();

  scheduleUs_ = clock_.NowUs();
  for (int i = firstLine_; i <= lastLine_ && i < count; ++i) {
    readingLine_ = i;
    view_.SetSelected(i, false);
    if (!polyDur) {
      if (PlayMonoLine(i) == Flow::End) break;
      continue;
    }
    if (!reader) break;
    bool fieldsMatch = true;
    if (Guard([&] { fieldsMatch = reader->ReadLine(i, (*lines_)[static_cast<size_t>(i)].text); }) == Flow::End)
      return EndOfPlayback();
    if (!fieldsMatch) {
      view_.SetSelected(i, true);
      Ask("Error on line " + std::to_string(i) + "\r\nThe note count doesn't match the PolyPhony value in the header.",
          tz::Buttons::OK, tz::Icon::None);
      return EndOfPlayback();
    }
  }
  if (reader) secsPerWholeNote_ = reader->SecsPerWholeNote();
  programLocation_ = ProgramLocation::BuildingTimeline;
  if (polyDur && reader && eventGrid_.RowsUsed() > 0) PlayPolyDur(*reader);
  EndOfPlayback();
}

void Player::EndOfPlayback() {
  // Every step of the end runs; an error in one is reported and the next still runs.
  auto step = [&](const std::function<void()>& f) { Guard(f); };
  host_.DoEvents();
  playState_ = kIdle;
  step([&] { AllNotesOff(); });
  if (header_->PolyDur && active_.DisplayStats) {
    const int64_t seconds = (clock_.NowUs() - stats_.StartUs) / 1000000;
    Ask(stats_.BoxText(seconds), tz::Buttons::OK, tz::Icon::Information);
  }
  if (state_.Recording) {
    step([&] { FinishRecording(state_, host_, metaRecords_, TempoAsMeta); });
    state_.Recording = false;
    view_.RecordingFinished();
  }
  if (state_.ProgramsDirty && !state_.RecordSilent) step([&] { ChannelSetup(); });
  state_.RecordSilent = false;
  view_.FormEnableToggle(true);
  view_.ShowPlayPicture(false);
  host_.SetPointer(tz::Pointer::Default);
}

}  // namespace player
