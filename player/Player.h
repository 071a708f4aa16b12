#pragma once
// The song player: the play/pause, stop and All Notes Off buttons, the list's double click and
// copy command, and the playback itself (reading pass, Timeline, repeats, articulation, timing,
// lag statistics, recording records). Plain C++: the window reaches it through PlayerView, the
// user through tz::Host, time through tz::Clock.
//
// Timing: every wait is toward an absolute schedule that advances only by the written waits,
// the note-off delays and the time spent paused, so a late wake-up or slow painting never adds
// up; the clock sleeps in the event loop between events.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/EventGrid.h"
#include "player/LagStats.h"
#include "player/MetaRecords.h"
#include "player/PlayerView.h"
#include "player/RunTimeError.h"
#include "player/Timeline.h"
#include "song/SongTypes.h"

namespace tz {
class Host;
class Clock;
}  // namespace tz
namespace midi {
struct State;
}

namespace player {

// The window's settings that a playback reads when it starts.
struct PlayerSettings {
  bool ResetAllControllers = false;
  bool IgnoreMisMatch = false;
  bool DisplayStats = false;  // "&Calculate && display lag statistics"
  int SpeedIndex = 0;         // speedList's position: 0 "100%" .. 9 "10%"
  bool OutputReady = false;   // a port mode other than "All ports close"
};

// PlayState values.
inline constexpr int16_t kIdle = 0;
inline constexpr int16_t kPlaying = 1;
inline constexpr int16_t kPaused = 2;
inline constexpr int16_t kStopRequested = 3;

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

  // playButton: pauses or resumes a running playback; otherwise plays and returns at its end.
  void PlayOrPause();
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

  int16_t PlayState() const { return playState_; }
  bool IsRunning() const { return running_; }  // inside a playback

  // What the last playback left, for the window and for tests.
  int16_t ProgramLocation() const { return programLocation_; }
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

  void RunPlayback();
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
  void WaitUntilScheduleUs(int64_t dueUs);
  // Every message of the playback: SendShortMsg, noting the channels that got a note on.
  void Send(int32_t status, int32_t data1, int32_t data2);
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

  int16_t playState_ = kIdle;
  bool running_ = false;
  std::function<void()> afterEnd_;
  int16_t programLocation_ = 0;
  int readingLine_ = -1;  // list index being read, -1 before the first
  int playingEntry_ = 0;  // Timeline cursor while playing
  // List indexes: 32-bit, so a song of any length plays.
  int32_t firstLine_ = 0;
  int32_t lastLine_ = 0;
  bool wholeSong_ = false;
  float speedFactor_ = 1.0f;
  double secsPerWholeNote_ = 0;
  int64_t scheduleUs_ = 0;       // the absolute due time of the next wait's end
  int32_t lastNoteLine_ = 0;     // the line last handled as a note, for the lag statistics
  uint16_t noteOnChannels_ = 0;  // bit c: the playback sent a note on on channel c

  EventGrid eventGrid_;
  Timeline timeline_;
  MetaRecords metaRecords_;
  LagStats stats_;
  std::unique_ptr<PlayingTables> tables_;
};

}  // namespace player
