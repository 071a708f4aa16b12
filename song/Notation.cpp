#include "song/Notation.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "common/TextUtil.h"

namespace song {
namespace {

constexpr std::array<std::string_view, 12> kSharpNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                          "F#", "G",  "G#", "A",  "A#", "B"};

bool IsDurationChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == 'T' || c == 't'; }

bool IsMark(const std::string& token) {
  // "Sb", "Se", "Lb" or "Le" in any case, told without a comparison per name.
  if (token.size() < 2) return false;
  const char first = token[0], second = token[1];
  const bool slurOrLegato = first == 'S' || first == 's' || first == 'L' || first == 'l';
  return slurOrLegato && (second == 'b' || second == 'B' || second == 'e' || second == 'E');
}

int PitchClass(std::string_view name) {
  // Every name is one or two characters: anything longer is none of them. The names are the
  // letters with "#" (not E# or B#) or "b" (not Cb or Fb), in any case.
  static constexpr int kLetterClass[7] = {9, 11, 0, 2, 4, 5, 7};  // A .. G
  if (name.empty() || name.size() > 2) return 0;
  const char letter = static_cast<char>(name[0] & ~0x20);
  if (letter < 'A' || letter > 'G') return 0;
  const int natural = kLetterClass[letter - 'A'];
  if (name.size() == 1) return natural;
  if (name[1] == '#') return letter == 'E' || letter == 'B' ? 0 : natural + 1;
  if (name[1] == 'b' || name[1] == 'B') return letter == 'C' || letter == 'F' ? 0 : natural - 1;
  return 0;
}

int16_t DefaultBridge(int16_t note) {
  if (note >= 85) return 1;
  if (note >= 72) return 2;
  return 3;
}

}  // namespace

size_t DurationEnd(const std::string& temp3) {
  size_t p = IsMark(temp3) ? 2 : 0;
  while (p < temp3.size() && IsDurationChar(temp3[p])) ++p;
  return p;
}

void GetNoteAndDur(const std::string& temp3, std::string& SlurTie, std::string& ThisDur, int16_t& NoteInt, int16_t& k2,
                   int16_t& Dots, bool& Triplet, int16_t& Bridge, bool MonoDur, std::string& NoteAndOct) {
  const size_t start = IsMark(temp3) ? 2 : 0;
  SlurTie.assign(temp3, 0, start);
  const size_t p = DurationEnd(temp3);  // 0-based index right after the duration run
  // A token without a duration keeps the one before.
  if (p > start) ThisDur.assign(temp3, start, p - start);
  const std::string& duration = ThisDur;

  Triplet = std::any_of(duration.begin(), duration.end(), [](char c) { return c == 'T' || c == 't'; });
  k2 = Triplet ? 2 : 1;
  const size_t dot = duration.find('.', static_cast<size_t>(k2 - 1));
  Dots = dot == std::string::npos ? 0 : static_cast<int16_t>(duration.size() - dot);
  if (MonoDur) return;

  if (p < temp3.size() && (temp3[p] == 'R' || temp3[p] == 'r')) {
    NoteInt = -1;
    return;
  }
  const char last = temp3.empty() ? '\0' : temp3.back();
  const bool hasBridge = last >= '1' && last <= '9';
  // The bridge digit is taken before the pitch, so a token without pitch still passes it on.
  if (hasBridge) Bridge = static_cast<int16_t>(last - '0');
  const size_t pitchEnd = hasBridge ? temp3.size() - 1 : temp3.size();
  if (pitchEnd < p) throw NotationError("Token has neither pitch nor rest: " + temp3);

  NoteAndOct = ConvertNote(std::string_view(temp3).substr(p, pitchEnd - p));
  NoteInt = ConvertNote2Int(NoteAndOct);
  if (!hasBridge) Bridge = DefaultBridge(NoteInt);
}

std::string ConvertNote(std::string_view temp) {
  // a = how many characters the note name (letter and accidental) takes.
  size_t a;
  if (const size_t sharp = temp.find('#'); sharp != std::string::npos) {
    a = sharp + 1;
  } else if (const size_t bb = tz::FindNoCase(temp, "bb"); bb != 0) {
    a = bb + 1;
  } else if (const auto b = std::find_if(temp.begin(), temp.end(), [](char c) { return c == 'b' || c == 'B'; });
             b != temp.end()) {
    a = static_cast<size_t>(b - temp.begin()) + 1;
  } else {
    a = 1;
  }
  a = std::min(a, temp.size());
  int octave = 4;
  for (size_t i = a; i < temp.size(); ++i) {
    if (temp[i] == '+') ++octave;
    else if (temp[i] == '-') --octave;
    else break;
  }
  std::string name(temp.substr(0, a));
  if (octave >= 0 && octave <= 9) name += static_cast<char>('0' + octave);
  else name += std::to_string(octave);
  return name;
}

int16_t ConvertNote2Int(const std::string& temp) {
  size_t digit = 0;
  while (digit < temp.size() && !std::isdigit(static_cast<unsigned char>(temp[digit]))) ++digit;
  if (digit == temp.size()) throw NotationError("Note name without octave: " + temp);
  const int octave = temp[digit] - '0';
  return static_cast<int16_t>((octave + 1) * 12 + PitchClass(std::string_view(temp).substr(0, digit)));
}

double Convert2SecsPerWholeNote(int16_t NotesPerMin2, int16_t OneBeatNote2) {
  if (NotesPerMin2 == 0 || OneBeatNote2 == 0) throw NotationError("Division by zero");
  return 1.0 / (static_cast<double>(NotesPerMin2) / 60.0 / static_cast<double>(OneBeatNote2));
}

std::string MidiNoteName(int32_t n) {
  // Floor division keeps a stray negative number from indexing outside the names.
  int32_t octave = n / 12;
  int32_t pitch = n % 12;
  if (pitch < 0) {
    pitch += 12;
    --octave;
  }
  return std::string(kSharpNames[static_cast<size_t>(pitch)]) + std::to_string(octave - 1);
}

}  // namespace song
