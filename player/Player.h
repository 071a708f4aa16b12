#pragma once
// The song player: the play/pause, stop and All Notes Off buttons, the list's double click and
// copy command, and the playback itself (reading pass, Timeline, repeats, articulation, timing,
// lag statistics, recording records). Plain C++: the window reaches it through PlayerView, the
// user through tz::Host, time through tz::Clock.
//
// Timing: every wait is toward an absolute schedule that advances only by the written waits,
// the note-off delays and the time spent paused or answering, so a late wake-up never adds up.
//
// Threads: by default a playback runs inside PlayOrPause and returns at its end (the virtual
// clock of the tests and the terminal player). After RunOnThread the playback runs on a thread
// of its own: PlayOrPause returns at once, the engine talks to the window only through
// PlayerView and Host (which must queue their work for the owner's thread and never block the
// engine, except for a question), and the end is reported back through the owner's post.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/Host.h"
#include "player/EventGrid.h"
#include "player/LagStats.h"
#include "player/MetaRecords.h"
#include "player/PlayerView.h"
#include "player/RepeatJumps.h"
#include "player/RunTimeError.h"
#include "player/Timeline.h"
#include "song/SongTypes.h"

namespace tz {
class Clock;
}
namespace midi {
struct State;
struct ShortMsg;
}  // namespace midi

namespace player {

// The window's settings that a playback reads when it starts.
struct PlayerSettings {
  bool ResetAllControllers = false;
  bool IgnoreMisMatch = false;
  bool DisplayStats = false;  // "&Calculate && display lag statistics"
  int SpeedIndex = 0;         // speedList's position: 0 "100%" .. 9 "10%"
  bool OutputReady = false;   // a port mode other than "All ports close"
};

// The link between the buttons and a running playback.
enum class PlayState : int16_t { Idle = 0, Playing = 1, Paused = 2, StopRequested = 3 };
inline constexpr PlayState kIdle = PlayState::Idle;
inline constexpr PlayState kPlaying = PlayState::Playing;
inline constexpr PlayState kPaused = PlayState::Paused;
inline constexpr PlayState kStopRequested = PlayState::StopRequested;

// The phase a playback is in, named by the run-time error report by its number.
enum class ProgramLocation : int16_t { None = 0, ReadingLines = 1, PlayingTimeline = 2, BuildingTimeline = 3 };

// SpeedFactor for speedList's position: 1 + 0.1 x position ("50%" gives 1.5).
float SpeedFactorFor(int position);

class Player {
 public:
  Player(midi::State& state, tz::Host& host, tz::Clock& clock, PlayerView& view, const song::SongHeader& header,
         const song::SongLines& lines);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // The loaded song (the window keeps both alive).
  void SetSong(const song::SongHeader& header, const song::SongLines& lines);

  // Settings: either kept up to date in `settings`, or read through `readSettings` when set
  // (at each start and at each All Notes Off).
  PlayerSettings settings;
  std::function<PlayerSettings()> readSettings;

  // Recording state of the main window, set by the recording command before PlayOrPause.
  bool TempoAsMeta = false;
  int32_t RecordMetaTime = 0;

  // Runs every later playback on a thread of its own. `post` hands a function to the owner's
  // thread (a queued call); the end of each playback comes back through it. Call it before the
  // first playback. The owner must let a pending question go unanswered (answer it No) before it
  // destroys the player, which stops and joins a running playback.
  using Post = std::function<void(std::function<void()>)>;
  void RunOnThread(Post post);

  // playButton: pauses or resumes a running playback; otherwise plays (and, without a thread of
  // its own, returns at the end).
  void PlayOrPause();
  // Plays as playButton does when nothing plays, and runs `afterEnd` once that playback has ended
  // (at once when none started). The recording command keeps its file open until then.
  void PlayThen(std::function<void()> afterEnd);
  // stopButton: requests a stop, whatever the state.
  void Stop();
  // All Notes Off on every channel of the song and on every other channel the last playback
  // sent a note on (a "[Midi" line may address any), when an output is ready.
  void AllNotesOff();
  // lineList's double click (the window calls it only while playButton is enabled).
  void PlayFromList();
  // mnuRCListCopy: the current list item's text to the clipboard.
  void CopyCurrentLine();
  // Requests a stop and runs `afterEnd` once the playback has ended (at once when idle). The
  // window's close uses it: stop first, then close.
  void StopThen(std::function<void()> afterEnd);

  player::PlayState PlayState() const { return playState_.load(); }
  // From the start of a playback until its end has been handled on the owner's thread.
  bool IsRunning() const { return running_.load(); }

  // What the last playback left, for the window and for tests (read them when it has ended).
  player::ProgramLocation Location() const { return programLocation_; }
  int32_t FirstLine() const { return firstLine_; }
  int32_t LastLine() const { return lastLine_; }
  float SpeedFactor() const { return speedFactor_; }
  double SecsPerWholeNote() const { return secsPerWholeNote_; }
  const Timeline& GetTimeline() const { return timeline_; }
  const MetaRecords& GetMetaRecords() const { return metaRecords_; }
  const LagStats& Stats() const { return stats_; }

  // The playing pass's per-voice tables (defined in PlayingTables.h).
  struct PlayingTables;

 private:
  enum class Flow { Next, End };

  // The part of a start that reads the window: settings, pointer, controls, the range. False
  // when the playback already ended there.
  bool BeginPlayback();
  // The rest, on the playback's thread when it has one.
  void PlayBody();
  // Runs PlayBody; an error no step caught still ends the song as a stop would, then goes on.
  void RunBodyGuarded();
  // On the owner's thread, once the playback has ended.
  void Finished();
  void PrepareTables();
  void ChannelSetup();
  void EndOfPlayback();
  // Shows the run-time error report; true when the user answers Yes.
  bool ReportError(const std::exception& e);
  // Runs `step`; a run-time error is reported: Yes returns Next (the step is skipped), No End.
  // A template, so the steps of the playing loop are called directly, not through an allocation.
  template <typename Step>
  Flow Guard(Step&& step) {
    try {
      step();
      return Flow::Next;
    } catch (const std::exception& e) {
      return ReportError(e) ? Flow::Next : Flow::End;
    } catch (const PlaybackAborted&) {
      return Flow::End;
    }
  }
  void Pause();
  // Waits toward dueUs; a wait longer than this first lets the view show its queued changes.
  static constexpr int64_t kShowBeforeWaitUs = 1000;
  void WaitUntilScheduleUs(int64_t dueUs);
  // Every message box of a playback: the view shows what is queued first (the marked line).
  tz::Answer Ask(const std::string& text, tz::Buttons buttons, tz::Icon icon);
  // Every message of the playback: SendShortMsg, noting the channels that got a note on.
  void Send(const midi::ShortMsg& message);
  void Highlight(int line);
  int16_t PanelChannel() const;

  // MonoDur playback of one line; End when the playback must stop reading lines.
  Flow PlayMonoLine(int i);
  // PolyDur: the slur/legato check, the Timeline, then the playing loop.
  void PlayPolyDur(class LineReader& reader);
  bool CountCheck(const class LineReader& reader);
  void PlayTimeline();
  enum class Outcome { Wait, Cycle, End };
  void NoteOffStep(int p);
  Outcome HandleEntry(int& p);
  void NoteProcessing(int p);
  void WaitEntry(int p, uint32_t t0);
  void ProblemMessage(int line, bool notEnoughEndings);

  midi::State& state_;
  tz::Host& host_;
  tz::Clock& clock_;
  PlayerView& view_;
  const song::SongHeader* header_;
  const song::SongLines* lines_;
  PlayerSettings active_;

  std::atomic<player::PlayState> playState_ = kIdle;
  std::atomic<bool> running_ = false;
  std::function<void()> afterEnd_;  // owner's thread only
  Post post_;                       // set: playbacks run on thread_
  std::jthread thread_;
  std::exception_ptr escaped_;                             // an error no step caught, rethrown on the owner's thread
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // a late post finds the player gone
  player::ProgramLocation programLocation_ = player::ProgramLocation::None;
  int readingLine_ = -1;  // list index being read, -1 before the first
  int playingEntry_ = 0;  // Timeline cursor while playing
  // List indexes: 32-bit, so a song of any length plays.
  int32_t firstLine_ = 0;
  int32_t lastLine_ = 0;
  bool wholeSong_ = false;
  float speedFactor_ = 1.0f;
  double secsPerWholeNote_ = 0;
  int64_t scheduleUs_ = 0;                    // the absolute due time of the next wait's end
  int32_t lastNoteLine_ = 0;                  // the line last handled as a note, for the lag statistics
  int16_t monoChannel_ = 0;                   // MonoChannel as the playback took it
  std::atomic<uint16_t> noteOnChannels_ = 0;  // bit c: the playback sent a note on on channel c

  EventGrid eventGrid_;
  Timeline timeline_;
  MetaRecords metaRecords_;
  LagStats stats_;
  std::unique_ptr<PlayingTables> tables_;
  RepeatJumps repeats_;
};

}  // namespace player
