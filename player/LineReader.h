#pragma once
// The reading pass of a PolyDur playback: each line of the range becomes a row of EventGrid or
// changes the reading state (tempo, dynamics, repeats and endings).
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "player/EventGrid.h"
#include "player/NoteTokenCache.h"
#include "player/Timeline.h"

namespace midi {
struct State;
}

namespace player {

enum class LineKind {
  Bar,
  TimeSig,
  KeySig,
  ScoreMark,
  Tempo,
  VoiceDynamic,
  Midi,
  RepeatEnd,
  RepeatStart,
  Ending,
  OtherDirective,
  Notes
};

// How a line of a PolyDur song is read; repeat marks count only when the whole song plays.
LineKind ClassifyLine(const std::string& s, bool wholeSong);

class LineReader {
 public:
  struct VoiceClock {
    bool Started = false;
    int32_t NextTime = 0;
  };
  struct MarkBalance {
    int32_t Slur = 0;
    int32_t Legato = 0;
  };

  // `grid` must be sized for the range; SecsPerWholeNote is the tempo at the start.
  LineReader(midi::State& state, EventGrid& grid, bool wholeSong, float SpeedFactor, double SecsPerWholeNote,
             int16_t SingleBeatNote);

  // Reads list item i. False when a note line's field count is not the channel count (the
  // playback then ends); a run-time error throws, leaving what was read so far. A note line's
  // voices are read one by one: a voice that fails goes to `onVoiceError` (true: the voice stays
  // silent on this line and reading goes on; false: PlaybackAborted is thrown).
  bool ReadLine(int i, const std::string& s);
  std::function<bool(const std::exception&)> onVoiceError;

  double SecsPerWholeNote() const { return secsPerWholeNote_; }
  const std::vector<MarkBalance>& MarkCount() const { return markCount_; }
  PendingMarks Pending() const;
  int16_t RepeatDepth() const { return repeatDepth_; }

 private:
  int NewEvent(int i);
  void ReadTimeSig(int i, const std::string& s);
  void ReadKeyOrMark(int i, const std::string& s);
  void ReadTempo(int i, const std::string& line);
  void ReadVoiceDynamic(const std::string& s);
  void ReadMidi(int i, const std::string& s);
  void ReadRepeatStart(int i, const std::string& s);
  void ReadEnding(const std::string& s);
  void ReadRepeatEnd(int i);
  bool ReadNotes(int i, const std::string& s);
  void ReadVoice(int i, SongEvent& cell, int v, std::string_view f, int& l, int64_t& sum);
  // The token of a field, from the table when it was read before, else decoded (and kept). Sets
  // thisDur_ and bridge_ as the decoder does; throws as it does.
  const NoteTokenCache::Token& DecodeField(std::string_view f);
  // length_ = length; its length in ms is worked out again only when it changed.
  void SetLength(const NoteLength& length);
  // The note value of thisDur_, read again only when its text changed.
  double NoteValueOf(int16_t k2, int16_t Dots);

  midi::State& state_;
  EventGrid& grid_;
  bool wholeSong_;
  float speedFactor_;
  double secsPerWholeNote_;
  int voices_;
  std::vector<VoiceClock> voiceClock_;
  std::vector<MarkBalance> markCount_;
  std::vector<float> voiceDynamic_;
  std::vector<int16_t> slurDepth_;
  std::vector<int16_t> velocityColumn_;
  std::string thisDur_;
  int16_t bridge_ = 0;
  int16_t repeatDepth_ = 0;
  std::array<int, kMaxRepeatDepth + 1> openRepeatRow_{};
  int32_t endingGroupCount_ = 0;
  int32_t endingIndex_ = 0;
  int16_t pendingEnding_ = 0;
  int16_t pendingRepeatCount_ = 0;
  // Buffers reused from line to line, so a note line allocates nothing.
  std::vector<std::string_view> fields_;
  std::string noteValueText_;  // the note value last read, and its number
  double noteValue_ = 0;
  bool noteValueRead_ = false;
  NoteTokenCache tokens_;
  NoteTokenCache::Token decoded_;  // a field decoded now
  NoteLength length_;              // thisDur_ as a number, when lengthKnown_
  bool lengthKnown_ = false;
  int32_t lengthMs_ = 0;  // length_ in ms at the tempo read last, when lengthMsKnown_
  bool lengthMsKnown_ = false;
  // A duration taken from the table, copied into thisDur_ only when a decoder needs it.
  uint64_t pendingDuration_[2] = {0, 0};
  uint8_t pendingDurationLength_ = 0;
  bool durationPending_ = false;
};

}  // namespace player
