#include "player/LineReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "common/NumberText.h"
#include "common/Rounding.h"
#include "common/TextUtil.h"
#include "midi/MidiState.h"
#include "midi/Velocity.h"
#include "player/RunTimeError.h"
#include "song/Notation.h"

namespace player {

namespace {

// Word n (from 0) of s split at single blanks; a missing word is a run-time error.
const std::string& Word(const std::vector<std::string>& words, size_t n) {
  if (n >= words.size()) throw RunTimeError(kSubscriptOutOfRange);
  return words[n];
}

std::string DropLast(const std::string& s) { return s.empty() ? s : s.substr(0, s.size() - 1); }

// The number between the first blank and the last character (*[Repeat 2x]* gives 2).
int16_t CountAfterBlank(const std::string& s) {
  const size_t blank = s.find(' ');
  const size_t from = blank == std::string::npos ? 0 : blank + 1;
  const size_t end = s.empty() ? 0 : s.size() - 1;
  return tz::ToInt16(tz::LeadingNumber(from < end ? std::string_view(s).substr(from, end - from) : ""));
}

int16_t LimitVelocity(int16_t v) { return v >= 128 ? 127 : (v < 1 ? 1 : v); }

// The decoder hands over only the four marks (any case) or nothing.
NoteMark MarkOf(std::string_view slurTie) {
  if (slurTie.size() != 2) return NoteMark::None;
  const bool begin = slurTie[1] == 'b' || slurTie[1] == 'B';
  if (slurTie[0] == 'S' || slurTie[0] == 's') return begin ? NoteMark::SlurBegin : NoteMark::SlurEnd;
  return begin ? NoteMark::LegatoBegin : NoteMark::LegatoEnd;
}

bool IsNothing(std::string_view f) { return f.size() == 1 && (f[0] == 'x' || f[0] == 'X'); }

// Calls field(from, to) for each field of `line` between the "/" that split it.
template <typename Field>
void SplitAtSlashes(std::string_view line, Field field) {
  const char* p = line.data();
  const size_t n = line.size();
  size_t from = 0;
  for (size_t k = 0; k < n; ++k) {
    if (p[k] != '/') continue;
    field(from, k);
    from = k + 1;
  }
  field(from, n);
}

}  // namespace

LineKind ClassifyLine(const std::string& s, bool wholeSong) {
  using tz::StartsWithNoCase;
  // Every directive starts with "[": a note line is told at its first character.
  if (s.empty() || s[0] != '[') return LineKind::Notes;
  if (StartsWithNoCase(s, "[Bar")) return LineKind::Bar;
  if (StartsWithNoCase(s, "[Time")) return LineKind::TimeSig;
  if (StartsWithNoCase(s, "[Key sig=")) return LineKind::KeySig;
  if (StartsWithNoCase(s, "[Score mark")) return LineKind::ScoreMark;
  if (StartsWithNoCase(s, "[Tempo=")) return LineKind::Tempo;
  if (StartsWithNoCase(s, "[Inst.") && tz::FindNoCase(s, "dyn.") > 0) return LineKind::VoiceDynamic;
  if (StartsWithNoCase(s, "[Midi")) return LineKind::Midi;
  if (wholeSong && tz::EqualsNoCase(s, "[Repeat End]")) return LineKind::RepeatEnd;
  if (wholeSong && StartsWithNoCase(s, "[Rep")) return LineKind::RepeatStart;
  if (wholeSong && StartsWithNoCase(s, "[End")) return LineKind::Ending;
  return LineKind::OtherDirective;
}

LineReader::LineReader(midi::State& state, EventGrid& grid, bool wholeSong, float SpeedFactor, double SecsPerWholeNote,
                       int16_t SingleBeatNote)
    : state_(state),
      grid_(grid),
      wholeSong_(wholeSong),
      speedFactor_(SpeedFactor),
      secsPerWholeNote_(SecsPerWholeNote),
      voices_(grid.Voices()),
      voiceClock_(voices_ + 1),
      markCount_(voices_ + 1),
      slurDepth_(voices_ + 1),
      velocityColumn_(voices_ + 1),
      thisDur_(std::to_string(SingleBeatNote)) {
  const int d = state.DefaultDynamic - 1;
  if (d < 0 || d > 5) throw RunTimeError(kSubscriptOutOfRange);
  voiceDynamic_.assign(voices_ + 1, state.DynFactors[d]);
}

PendingMarks LineReader::Pending() const {
  return {pendingRepeatCount_, pendingEnding_, endingGroupCount_, endingIndex_};
}

bool LineReader::ReadLine(int i, const std::string& s) {
  switch (ClassifyLine(s, wholeSong_)) {
    case LineKind::Bar:
    case LineKind::OtherDirective: return true;
    case LineKind::TimeSig: ReadTimeSig(i, s); return true;
    case LineKind::KeySig:
    case LineKind::ScoreMark: ReadKeyOrMark(i, s); return true;
    case LineKind::Tempo: ReadTempo(i, s); return true;
    case LineKind::VoiceDynamic: ReadVoiceDynamic(s); return true;
    case LineKind::Midi: ReadMidi(i, s); return true;
    case LineKind::RepeatEnd: ReadRepeatEnd(i); return true;
    case LineKind::RepeatStart: ReadRepeatStart(i, s); return true;
    case LineKind::Ending: ReadEnding(s); return true;
    case LineKind::Notes: return ReadNotes(i, s);
  }
  return true;
}

// A directive row sorts just before the earliest moment at which a voice's note ends, or at 0
// before any note. However late that is: a fixed "none yet" mark would move the directives of a
// long song (a [Repeat End] after hours of slow notes) to its start.
int LineReader::NewEvent(int i) {
  const int r = grid_.NewRow();
  SongEvent& first = grid_.Cell(r, 1);
  first.Line = i;
  std::optional<int32_t> earliest;
  for (int v = 1; v <= voices_; ++v) {
    grid_.Cell(r, v).Note = kNothing;
    const int32_t next = voiceClock_[v].NextTime;
    if (next > 0 && (!earliest || next - 1 < *earliest)) earliest = next - 1;
  }
  first.Time = earliest.value_or(0);
  first.Note = kDirective;
  return r;
}

void LineReader::ReadTimeSig(int i, const std::string& s) {
  EventDetails& e = grid_.Cell(NewEvent(i), 1).EditDetails();
  const auto parts = tz::Split(s.size() > 6 ? s.substr(6) : "", '/');
  if (parts.size() < 2) throw RunTimeError(kSubscriptOutOfRange);
  e.Value = tz::ToInt32(tz::LeadingNumber(tz::TrimSpaces(parts[0])));
  const double lower = tz::LeadingNumber(DropLast(parts[1]));
  if (lower <= 0) throw RunTimeError(kInvalidCall);  // the logarithm of 0 or less
  e.TimeSigPower = tz::ToInt16(std::log(lower) / std::log(2.0));
}

void LineReader::ReadKeyOrMark(int i, const std::string& s) {
  SongEvent& e = grid_.Cell(NewEvent(i), 1);
  e.EditDetails().Text = s.size() >= 2 ? s.substr(1, s.size() - 2) : "";
}

void LineReader::ReadTempo(int i, const std::string& line) {
  std::string s;
  for (char c : line)
    if (c != ' ') s += c;
  const size_t p1 = s.find("1/");
  if (p1 == std::string::npos) throw RunTimeError(kInvalidCall);
  const size_t p2 = s.find('=', p1);
  if (p2 == std::string::npos) return;
  const int16_t beat = tz::ToInt16(tz::LeadingNumber(std::string_view(s).substr(p1 + 2, p2 - p1)));
  const int16_t pace = tz::ToInt16(tz::LeadingNumber(std::string_view(s).substr(p2 + 1)));
  if (beat == 0 || pace == 0) throw RunTimeError(kDivisionByZero);
  secsPerWholeNote_ = song::Convert2SecsPerWholeNote(pace, beat);
  lengthMsKnown_ = false;
  EventDetails& e = grid_.Cell(NewEvent(i), 1).EditDetails();
  e.Value = tz::ToInt32(tz::RoundHalfEven(60000000.0 / (4.0 / beat * pace)));
  e.Text = DropLast(s).substr(p1);
}

void LineReader::ReadVoiceDynamic(const std::string& s) {
  const auto words = tz::Split(DropLast(s), ' ');
  const int16_t voice = tz::ToInt16(tz::LeadingNumber(Word(words, 1)));
  const std::string& level = Word(words, 4);
  if (voice < 1 || voice > voices_) throw RunTimeError(kSubscriptOutOfRange);
  static constexpr const char* kLevels[6] = {"pp", "p", "mp", "mf", "f", "ff"};
  for (int k = 0; k < 6; ++k)
    if (tz::EqualsNoCase(level, kLevels[k])) voiceDynamic_[voice] = state_.DynFactors[k];
}

void LineReader::ReadMidi(int i, const std::string& s) {
  EventDetails& e = grid_.Cell(NewEvent(i), 1).EditDetails();
  const auto words = tz::Split(DropLast(s), ' ');
  e.MidiStatus = tz::ToInt32(tz::LeadingNumber(Word(words, 1)));
  e.MidiData1 = tz::ToInt32(tz::LeadingNumber(Word(words, 2)));
  e.MidiData2 = tz::ToInt32(tz::LeadingNumber(Word(words, 3)));
}

void LineReader::ReadRepeatStart(int i, const std::string& s) {
  const int r = NewEvent(i);
  const int16_t n = CountAfterBlank(s);
  grid_.Cell(r, 1).EditDetails().RepeatCount = n;
  pendingRepeatCount_ = n;
  if (repeatDepth_ + 1 > kMaxRepeatDepth) throw RunTimeError(kSubscriptOutOfRange);
  ++repeatDepth_;
  endingIndex_ = 0;
  openRepeatRow_[repeatDepth_] = r;
}

void LineReader::ReadEnding(const std::string& s) {
  const int16_t e = CountAfterBlank(s);
  if (e == 1) {
    if (repeatDepth_ < 1 || repeatDepth_ > kMaxRepeatDepth) throw RunTimeError(kSubscriptOutOfRange);
    ++endingGroupCount_;
    grid_.Cell(openRepeatRow_[repeatDepth_], 1).EditDetails().EndingGroup = endingGroupCount_;
  }
  ++endingIndex_;
  pendingEnding_ = e;
}

void LineReader::ReadRepeatEnd(int i) {
  grid_.Cell(NewEvent(i), 1).EditDetails().RepeatEnd = -1;
  // An end with no open repeat leaves the depth at 0; playing it shows the problem message.
  if (repeatDepth_ > 0) --repeatDepth_;
}

bool LineReader::ReadNotes(int i, const std::string& s) {
  // The fields as views into the line, in a buffer kept from line to line. Made from the
  // positions directly: `from` never passes the end, so no checked substr is needed.
  fields_.clear();
  const char* line = s.data();
  SplitAtSlashes(s, [&](size_t from, size_t to) { fields_.emplace_back(line + from, to - from); });
  if (static_cast<int>(fields_.size()) != voices_) return false;
  // The row's cells, voice v at row[v - 1]: nothing else is made in the grid while they are read.
  SongEvent* const row = grid_.Row(grid_.NewRow());
  int l = 0;
  int64_t sum = 0;
  for (int v = 1; v <= voices_; ++v) {
    try {
      std::string_view f = fields_[v - 1];
      if (!f.empty() && (f.front() == ' ' || f.back() == ' ')) f = tz::TrimmedSpaces(f);
      ReadVoice(i, row[v - 1], v, f, l, sum);
    } catch (const std::exception& e) {
      if (!onVoiceError || !onVoiceError(e)) throw PlaybackAborted{};
      row[v - 1] = SongEvent{};
      row[v - 1].Note = kNothing;
    }
  }
  // A line starts at the average of the moments the previous notes of its voices end.
  const int32_t start = l == 0 ? 0 : tz::ToInt32(static_cast<double>(sum) / l);
  // Each note ends at the start plus its length. A line whose notes would end past the clock's
  // range is left out whole; the shortest and the longest tell.
  int32_t shortest = 0, longest = 0;
  bool anyNote = false;
  for (int v = 1; v <= voices_; ++v) {
    const SongEvent& cell = row[v - 1];
    if (cell.Note < kRest) continue;
    shortest = anyNote ? std::min(shortest, cell.Duration) : cell.Duration;
    longest = anyNote ? std::max(longest, cell.Duration) : cell.Duration;
    anyNote = true;
  }
  if (anyNote) {
    try {
      Ms32(int64_t{start} + shortest);
      Ms32(int64_t{start} + longest);
    } catch (const std::exception&) {
      for (int v = 1; v <= voices_; ++v) {
        row[v - 1] = SongEvent{};
        row[v - 1].Note = kNothing;
      }
      throw;
    }
  }
  for (int v = 1; v <= voices_; ++v) {
    SongEvent& cell = row[v - 1];
    cell.Time = start;
    if (cell.Note >= kRest) voiceClock_[v].NextTime = start + cell.Duration;
  }
  pendingEnding_ = 0;
  pendingRepeatCount_ = 0;
  return true;
}

void LineReader::SetLength(const NoteLength& length) {
  if (length.NoteValue != length_.NoteValue || length.Dots != length_.Dots || length.Triplet != length_.Triplet)
    lengthMsKnown_ = false;
  length_ = length;
}

double LineReader::NoteValueOf(int16_t k2, int16_t Dots) {
  // The note value starts at k2 and leaves out the trailing dots.
  const size_t from = static_cast<size_t>(std::max<int16_t>(k2, 1) - 1);
  const long valueLength = static_cast<long>(thisDur_.size()) - static_cast<long>(from) - Dots;
  const std::string_view valueText = valueLength > 0 && from < thisDur_.size()
                                         ? std::string_view(thisDur_.data() + from, static_cast<size_t>(valueLength))
                                         : "";
  if (!noteValueRead_ || valueText != noteValueText_) {
    noteValueRead_ = true;
    noteValueText_.assign(valueText);
    noteValue_ = tz::LeadingNumber(valueText);
  }
  return noteValue_;
}

const NoteTokenCache::Token& LineReader::DecodeField(std::string_view f) {
  // A token read before: only its own duration (if any) and bridge change what follows. One that
  // leaves its duration out needs the number of the one before, known after any decoded token.
  if (const NoteTokenCache::Token* known = tokens_.Find(f); known && (known->DurationLength > 0 || lengthKnown_)) {
    if (known->DurationLength > 0) {
      pendingDuration_[0] = known->DurationText[0];
      pendingDuration_[1] = known->DurationText[1];
      pendingDurationLength_ = known->DurationLength;
      durationPending_ = true;
      SetLength(known->Length);
      lengthKnown_ = true;
    }
    if (known->Bridge >= 0) bridge_ = known->Bridge;
    return *known;
  }
  if (durationPending_) {
    thisDur_.assign(reinterpret_cast<const char*>(pendingDuration_), pendingDurationLength_);
    durationPending_ = false;
  }
  lengthKnown_ = false;  // a token that throws may have changed thisDur_
  const song::NoteToken token = song::DecodeNote(f, thisDur_, bridge_, false);
  SetLength({NoteValueOf(token.k2, token.Dots), token.Dots, token.Triplet});
  lengthKnown_ = true;
  NoteTokenCache::Token& t = decoded_;
  t.Note = token.NoteInt;
  t.Bridge = token.NoteInt == kRest ? int16_t{-1} : bridge_;
  t.Mark = MarkOf(token.SlurTie);
  t.MarkLength = static_cast<uint8_t>(token.SlurTie.size());
  const size_t durationLength = song::DurationEnd(f) - token.SlurTie.size();
  t.DurationLength = static_cast<uint8_t>(std::min(durationLength, NoteTokenCache::kMaxText));
  t.DurationText[0] = t.DurationText[1] = 0;
  std::memcpy(t.DurationText, f.data() + t.MarkLength, t.DurationLength);
  t.Length = length_;
  tokens_.Add(f, t);
  return t;
}

void LineReader::ReadVoice(int i, SongEvent& cell, int v, std::string_view f, int& l, int64_t& sum) {
  if (IsNothing(f)) {
    cell.Note = kNothing;
    return;
  }
  cell.Line = i;
  if (pendingEnding_ != 0) {
    EventDetails& d = cell.EditDetails();
    d.Ending = pendingEnding_;
    d.EndingGroup = endingGroupCount_;
    d.EndingIndex = endingIndex_;
  }
  const NoteTokenCache::Token& token = DecodeField(f);
  cell.Mark = token.Mark;
  if (cell.Mark == NoteMark::SlurBegin) ++markCount_[v].Slur;
  if (cell.Mark == NoteMark::SlurEnd) --markCount_[v].Slur;
  if (cell.Mark == NoteMark::LegatoBegin) ++markCount_[v].Legato;
  if (cell.Mark == NoteMark::LegatoEnd) --markCount_[v].Legato;

  const double noteValue = length_.NoteValue;
  if (noteValue == 0) throw RunTimeError(kDivisionByZero);
  if (!lengthMsKnown_) {
    double secs = secsPerWholeNote_ / noteValue;
    if (length_.Dots == 1) secs = secs + secs * 0.5;
    else if (length_.Dots == 2) secs = secs + secs * 0.75;
    if (length_.Triplet) secs = secs * 0.666666666666667;
    lengthMs_ = tz::ToInt32(speedFactor_ * secs * 1000);
    lengthMsKnown_ = true;
  }
  cell.Duration = lengthMs_;

  if (voiceClock_[v].Started) {
    ++l;
    sum += voiceClock_[v].NextTime;
  } else {
    voiceClock_[v].Started = true;
  }
  cell.Note = token.Note;
  cell.Bridge = bridge_;

  const int column = 1 + velocityColumn_[v];
  cell.Velocity = LimitVelocity(midi::VelocityProduct(
      state_.ChannelInstrument.at(static_cast<size_t>(state_.VoiceChannel(v))).at(column), voiceDynamic_[v]));
  if (cell.Mark == NoteMark::SlurBegin) {
    ++slurDepth_[v];
    velocityColumn_[v] = 2;
  } else if (cell.Mark == NoteMark::SlurEnd) {
    if (--slurDepth_[v] == 0) velocityColumn_[v] = 0;
  }
}

}  // namespace player
