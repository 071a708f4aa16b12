#include "maps/fit/SongFit.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "common/TextUtil.h"
#include "maps/fit/KeyName.h"
#include "song/Notation.h"

namespace maps {

namespace {

constexpr std::string_view kKeySig = "[Key sig=";
// Octaves 0..9 are what a token's pitch can write.
constexpr int kLowestWritable = 12, kHighestWritable = 127;

bool IsKeySigLine(std::string_view s) { return tz::StartsWithNoCase(s, kKeySig); }
std::string_view KeyOfLine(std::string_view s) {
  std::string_view key = s.substr(kKeySig.size());
  if (!key.empty() && key.back() == ']') key.remove_suffix(1);
  return key;
}

bool IsSilentField(std::string_view f) { return f == "x" || f == "X"; }
bool IsBridgeDigit(char c) { return c >= '1' && c <= '9'; }

// The part of a MonoDur display line after its tab, split into "name-bridge" items.
std::vector<std::string> DisplayItems(std::string_view text, std::string& head) {
  const size_t tab = text.find('\t');
  if (tab == std::string_view::npos) return {};
  head = std::string(text.substr(0, tab + 1));
  return tz::Split(text.substr(tab + 1), '/');
}

void PolyDurNotes(const std::string& text, size_t line, SongShape shape, std::string& thisDur, int16_t& bridge,
                  std::vector<SongNote>& out) {
  if (text.empty() || text[0] == '[') return;
  const std::vector<std::string> fields = tz::Split(text, '/');
  if (static_cast<int>(fields.size()) != shape.channelCount) return;  // the player refuses the line
  for (size_t v = 0; v < fields.size(); ++v) {
    const std::string f = tz::TrimSpaces(fields[v]);
    if (IsSilentField(f)) continue;
    try {
      // A drum's field is read for the duration it passes on, but its note names a drum, not a
      // pitch: it is neither moved nor given a hammer.
      const song::NoteToken t = song::DecodeNote(f, thisDur, bridge, false);
      const bool drum = song::IsPercussionVoice(shape.percussionVoices, static_cast<int>(v) + 1);
      if (!drum && t.NoteInt >= 0 && t.NoteInt <= 127) out.push_back({line, v, t.NoteInt, bridge});
    } catch (const std::exception&) {
      // A token the player cannot read is no note to fit.
    }
  }
}

void MonoDurNotes(const std::string& text, size_t line, std::vector<SongNote>& out) {
  if (tz::StartsWithNoCase(text, "[Bar")) return;
  std::string head;
  const std::vector<std::string> items = DisplayItems(text, head);
  for (size_t k = 0; k < items.size(); ++k) {
    const std::string& item = items[k];
    const size_t dash = item.find('-');
    if (dash == std::string::npos || item.size() < 2) continue;
    try {
      const int16_t note = song::ConvertNote2Int(item.substr(0, dash));
      const char b = item.back();
      if (note >= 0 && note <= 127 && b >= '0' && b <= '9') out.push_back({line, k, note, int16_t(b - '0')});
    } catch (const std::exception&) {}
  }
}

std::vector<StrikeNote> StrikesOf(const std::vector<SongNote>& notes, int shift) {
  std::vector<StrikeNote> out;
  out.reserve(notes.size());
  for (size_t i = 0; i < notes.size(); ++i)
    out.push_back(
        {static_cast<int16_t>(notes[i].note + shift), notes[i].digit, i > 0 && notes[i - 1].line == notes[i].line});
  return out;
}

size_t Placed(const std::vector<SongNote>& notes, int shift, const HammerPlaces& places) {
  size_t n = 0;
  for (const SongNote& s : notes) n += places.HasPlace(s.note + shift);
  return n;
}

bool Writable(const std::vector<SongNote>& notes, int shift) {
  for (const SongNote& s : notes)
    if (s.note + shift < kLowestWritable || s.note + shift > kHighestWritable) return false;
  return true;
}

// The song's first key signature, or the major key its notes suggest.
KeyName SongKey(const song::SongLines& lines, SongShape shape, const std::vector<SongNote>& notes, bool& judged) {
  judged = false;
  if (shape.polyDur)
    for (const song::SongLine& l : lines)
      if (IsKeySigLine(l.text))
        if (auto key = ParseKeyName(KeyOfLine(l.text))) return *key;
  judged = true;
  std::array<int, 12> counts{};
  for (const SongNote& s : notes) ++counts[s.note % 12];
  return JudgeMajorKey(counts, notes.empty() ? 0 : notes.back().note % 12);
}

// A note's new pitch as its token writes it: as written when nothing moves. A token with no pitch
// text at all ("4.." reads as C4) gets its pitch written, or the digit would join its duration.
std::string NewPitch(std::string_view written, int note, int shift, bool flats) {
  return shift == 0 && !written.empty() ? std::string(written) : song::PitchToken(note + shift, flats);
}

// Digit 0: the note has no place and keeps the digit it has (or none).
std::string RewriteToken(const std::string& f, int note, int digit, int shift, bool flats) {
  const size_t start = song::DurationEnd(f);
  const bool written = !f.empty() && IsBridgeDigit(f.back());
  const size_t end = written ? f.size() - 1 : f.size();
  const std::string_view pitch = std::string_view(f).substr(start, end > start ? end - start : 0);
  const std::string ownDigit = written ? f.substr(f.size() - 1) : std::string();
  return f.substr(0, start) + NewPitch(pitch, note, shift, flats) + (digit ? std::to_string(digit) : ownDigit);
}

// A display item's name as ConvertNote writes it ("c#6"), back into a token's pitch ("c#++").
std::string DisplayNameToPitch(std::string_view name) {
  size_t d = 0;
  while (d < name.size() && !(name[d] >= '0' && name[d] <= '9')) ++d;
  std::string pitch(name.substr(0, d));
  const int octave = d < name.size() ? name[d] - '0' : 4;
  pitch.append(static_cast<size_t>(std::abs(octave - 4)), octave > 4 ? '+' : '-');
  return pitch;
}

bool IsComment(std::string_view line) { return line.empty() || line[0] == ';'; }

// A MonoDur chord line with the pitch list of its fitted display line; the line's own duration
// text stays in front, as the reader takes the pitch list after it.
std::string ChordLine(const std::string& line, std::string& thisDur, const std::string& display) {
  int16_t bridge = 0;
  song::DecodeNote(line, thisDur, bridge, true);
  std::string head;
  const std::vector<std::string> items = DisplayItems(display, head);
  std::string out = line.substr(0, std::min(thisDur.size(), line.size()));
  if (items.empty()) return line;
  for (size_t k = 0; k < items.size(); ++k) {
    const size_t dash = items[k].rfind('-');
    if (k) out += '/';
    out += DisplayNameToPitch(std::string_view(items[k]).substr(0, dash)) + items[k].substr(dash + 1);
  }
  return out;
}

// A whole chord line made from a display line alone: "quarter*" gives "4.".
std::string ChordLineOfDisplay(const std::string& display) {
  static const char* names[7] = {"whole", "half", "quarter", "eighth", "1/16", "1/32", "1/64"};
  const size_t tab = display.find('\t');
  if (tab == std::string::npos) return display;
  std::string name = display.substr(0, tab);
  size_t dots = 0;
  while (!name.empty() && name.back() == '*') name.pop_back(), ++dots;
  std::string line = "4";
  for (int k = 0; k < 7; ++k)
    if (name == names[k]) line = std::to_string(1 << k);
  line.append(dots, '.');
  std::string thisDur = line;
  return ChordLine(line, thisDur, display);
}

std::string OneDecimal(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

std::string Semitones(int shift) {
  const int n = shift > 0 ? shift : -shift;
  const std::string way = shift > 0 ? "up " : "down ";
  if (n == 12) return way + "an octave";
  return way + std::to_string(n) + (n == 1 ? " semitone" : " semitones");
}

}  // namespace

std::string FitSummaryText(const SongFit& fit, const std::string& mapName) {
  const std::string key = "key " + fit.keyBefore + (fit.keyJudged ? " (judged from the notes)" : "");
  std::string text = "The song on the map " + mapName + ":\r\n";
  if (fit.shift == 0) text += "Transposition: none, the song stays in its " + key + ".\r\n";
  else if (fit.shift % 12 == 0)
    text += "Transposition: " + Semitones(fit.shift) + ", the song stays in its " + key + ".\r\n";
  else text += "Transposition: " + Semitones(fit.shift) + ", from " + key + " to key " + fit.keyAfter + ".\r\n";
  text += "Notes with a place on the map: " + std::to_string(fit.placedBefore) + " of " + std::to_string(fit.notes) +
          " before, " + std::to_string(fit.placedAfter) + " of " + std::to_string(fit.notes) + " after.\r\n";
  text += "Bridge digits: " + std::to_string(fit.digitsChanged) + " of " + std::to_string(fit.notes) +
          " notes get another bridge.\r\n";
  text += "Hammer travel: " + OneDecimal(fit.fitted.TravelPerNote()) +
          " pixels a note (the song's own digits: " + OneDecimal(fit.written.TravelPerNote()) + ", with " +
          std::to_string(fit.written.struck) + " notes shown).";
  return text;
}

std::vector<SongNote> FindSongNotes(const song::SongLines& lines, SongShape shape) {
  std::vector<SongNote> out;
  std::string thisDur = "4";
  int16_t bridge = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (shape.polyDur) PolyDurNotes(lines[i].text, i, shape, thisDur, bridge, out);
    else MonoDurNotes(lines[i].text, i, out);
  }
  return out;
}

int BestShift(const std::vector<SongNote>& notes, const HammerPlaces& places) {
  int best = 0;
  size_t bestPlaced = Placed(notes, 0, places);
  for (int step = 1; step <= kMaxFitShift; ++step)
    for (int shift : {-step, step}) {
      if (!Writable(notes, shift)) continue;
      const size_t placed = Placed(notes, shift, places);
      if (placed > bestPlaced) best = shift, bestPlaced = placed;
    }
  return best;
}

SongFit FitSong(const song::SongLines& lines, SongShape shape, const HammerPlaces& places) {
  SongFit fit;
  fit.songNotes = FindSongNotes(lines, shape);
  const std::vector<SongNote>& notes = fit.songNotes;
  fit.notes = notes.size();
  fit.shift = BestShift(notes, places);
  fit.placedBefore = Placed(notes, 0, places);
  fit.placedAfter = Placed(notes, fit.shift, places);
  const KeyName key = SongKey(lines, shape, notes, fit.keyJudged);
  fit.keyBefore = KeyText(key);
  fit.keyAfter = KeyText(Transposed(key, fit.shift));

  const std::vector<Strike> strikes = ChooseStrikes(StrikesOf(notes, fit.shift), places);
  fit.fitted = MeasureStrikes(strikes, places);
  fit.written = MeasureStrikes(DigitStrikes(StrikesOf(notes, 0), places), places);
  fit.digits.resize(notes.size());
  for (size_t i = 0; i < notes.size(); ++i) {
    fit.digits[i] = strikes[i].place >= 0 ? places.places[strikes[i].place].slot : 0;
    fit.digitsChanged += fit.digits[i] != 0 && fit.digits[i] != notes[i].digit;
  }
  return fit;
}

song::SongLines ApplyFit(const song::SongLines& lines, SongShape shape, const SongFit& fit) {
  song::SongLines out = lines;
  bool flats = false;
  if (auto key = ParseKeyName(fit.keyAfter)) flats = UsesFlats(*key);
  if (shape.polyDur && fit.shift != 0)
    for (song::SongLine& l : out)
      if (IsKeySigLine(l.text))
        l.text = l.text.substr(0, kKeySig.size()) + TransposeKeyText(KeyOfLine(l.text), fit.shift) +
                 (l.text.back() == ']' ? "]" : "");
  size_t i = 0;
  while (i < fit.songNotes.size()) {
    const size_t line = fit.songNotes[i].line;
    std::string head;
    std::vector<std::string> fields =
        shape.polyDur ? tz::Split(lines[line].text, '/') : DisplayItems(lines[line].text, head);
    for (; i < fit.songNotes.size() && fit.songNotes[i].line == line; ++i) {
      const SongNote& n = fit.songNotes[i];
      std::string& f = fields[n.field];
      if (shape.polyDur) {
        f = RewriteToken(tz::TrimSpaces(f), n.note, fit.digits[i], fit.shift, flats);
      } else {
        const std::string name = f.substr(0, f.find('-'));
        f = (fit.shift == 0
                 ? name
                 : PitchClassName((n.note + fit.shift) % 12, flats) + std::to_string((n.note + fit.shift) / 12 - 1)) +
            "-" + (fit.digits[i] ? std::to_string(fit.digits[i]) : f.substr(f.size() - 1));
      }
    }
    std::string text = head;
    for (size_t k = 0; k < fields.size(); ++k) text += (k ? "/" : "") + fields[k];
    out[line].text = std::move(text);
  }
  return out;
}

std::string ApplyFitToText(std::string_view text, SongShape shape, const song::SongLines& fitted) {
  const std::vector<std::string> lines = tz::SplitTextLines(text);
  size_t headerEnd = lines.size();
  for (size_t i = 0; i < lines.size(); ++i)
    if (tz::StartsWithNoCase(tz::TrimSpaces(lines[i]), "[NOTES]")) {
      headerEnd = i + 1;
      break;
    }
  size_t notesLines = 0;
  for (size_t i = headerEnd; i < lines.size(); ++i) notesLines += !IsComment(tz::TrimSpaces(lines[i]));
  std::vector<std::string> out(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(headerEnd));
  std::string thisDur = std::to_string(shape.singleBeatNote);
  if (notesLines == fitted.size()) {
    // Each line of the notes section gave one listed line: comments stay where they are.
    size_t k = 0;
    for (size_t i = headerEnd; i < lines.size(); ++i) {
      const std::string line = tz::TrimSpaces(lines[i]);
      if (IsComment(line)) out.push_back(lines[i]);
      else out.push_back(shape.polyDur ? fitted[k++].text : ChordLine(line, thisDur, fitted[k++].text));
    }
  } else {
    // Some line gave none (the reader refused it): the fitted lines follow the header alone.
    for (const song::SongLine& l : fitted) out.push_back(shape.polyDur ? l.text : ChordLineOfDisplay(l.text));
  }
  std::string result;
  for (size_t i = 0; i < out.size(); ++i) result += out[i] + (i + 1 < out.size() ? "\r\n" : "");
  return result;
}

}  // namespace maps
