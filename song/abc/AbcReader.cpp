#include "song/abc/AbcReader.h"

#include <cctype>
#include <deque>
#include <map>
#include <optional>

#include "song/abc/AbcFields.h"

namespace abc {

std::string AbcMessage::Text() const {
  return "Line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + text;
}

namespace {

// Spacing, line continuation, decoration letters and a slur's end: slurs change nothing in what
// is played.
bool PlaysNothing(char c) {
  return std::isspace(static_cast<unsigned char>(c)) ||
         std::string_view("`y$\\.~HLMOPSTuvJR)").find(c) != std::string_view::npos;
}

bool IsBlank(std::string_view s) {
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// "X:" at the start of a line: a field. Returns its letter, or 0.
char FieldLetter(std::string_view line) {
  if (line.size() >= 2 && line[1] == ':' && (std::isalpha(static_cast<unsigned char>(line[0])) || line[0] == '+'))
    return line[0];
  return 0;
}

// Column of byte `index` counted in characters from 1, so that UTF-8 text before it counts once.
int Column(std::string_view line, size_t index) {
  int col = 1;
  for (size_t i = 0; i < index && i < line.size(); ++i)
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++col;
  return col;
}

// The line without a % comment ("\%" is a percent sign).
std::string_view StripComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '%' && (i == 0 || line[i - 1] != '\\')) return line.substr(0, i);
  return line;
}

int ToInt(std::string_view s) {
  int v = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    if (v < 10000000) v = v * 10 + (c - '0');
  }
  return v;
}

constexpr int kBase[7] = {0, 2, 4, 5, 7, 9, 11};  // C D E F G A B

struct VoiceState {
  AbcVoice voice;
  Fraction unit;
  Meter meter;
  Key key;
  std::map<int, int> barAccidentals;  // letter index -> alteration, in every octave as abc2midi plays it
  // Tuplet in force: the next `tupletLeft` notes last tupletRatio of their written length.
  int tupletLeft = 0;
  Fraction tupletRatio{1};
  Fraction brokenNext{1};        // the factor a > or < left for the next note
  int lastNote = -1;             // index of the last note, chord or rest, for > < and -
  std::vector<AbcPitch> graces;  // grace notes waiting for their note
  Fraction graceUnit;
  bool skipToBar = false;  // after a voice overlay "&", up to the next bar line
};

class Reader {
 public:
  Reader(std::string_view text, const AbcTuneEntry& entry) : entry_(entry) {
    if (entry.byteCount > 0 && entry.firstByte + entry.byteCount <= text.size()) {
      const auto own = SplitAbcLines(text.substr(entry.firstByte, entry.byteCount));
      for (size_t k = 0; k < own.size() && entry.firstLine + static_cast<int>(k) <= entry.lastLine; ++k)
        lines_.push_back({entry.firstLine + static_cast<int>(k), own[k]});
      return;
    }
    const auto all = SplitAbcLines(text);
    for (int n = entry.firstLine; n <= entry.lastLine && n >= 1 && n <= static_cast<int>(all.size()); ++n)
      lines_.push_back({n, all[n - 1]});
  }

  AbcTune Read() {
    tune_.number = entry_.number;
    size_t i = 0;
    bool keySeen = false;
    for (; i < lines_.size() && !keySeen; ++i) keySeen = HeaderLine(lines_[i]);
    if (!keySeen) {
      // No K: line: what follows the header fields is read as music all the same.
      i = 0;
      while (i < lines_.size() && (FieldLetter(Trim(lines_[i].text)) || IsBlank(StripComment(lines_[i].text)))) ++i;
    }
    StartBody();
    for (; i < lines_.size(); ++i) BodyLine(lines_[i]);
    Finish();
    return std::move(tune_);
  }

 private:
  struct Line {
    int number;
    std::string_view text;
  };

  void Message(const Line& l, size_t index, std::string text) {
    tune_.messages.push_back({l.number, Column(l.text, index), std::move(text)});
  }

  // A header line; true when it was the K: that ends the header.
  bool HeaderLine(const Line& l) {
    std::string_view t = Trim(StripComment(l.text));
    if (t.empty()) return false;
    const char f = FieldLetter(t);
    std::string_view value = f ? Trim(t.substr(2)) : std::string_view();
    const size_t valueAt = f ? static_cast<size_t>(value.data() - l.text.data()) : 0;
    switch (f) {
      case 'X':
      case 0: return false;
      case 'T':
        if (tune_.title.empty()) tune_.title = std::string(value);
        return false;
      case 'C':
        if (tune_.composer.empty()) tune_.composer = std::string(value);
        return false;
      case 'M':
        if (auto m = ParseMeter(value)) {
          tune_.meter = *m;
          tune_.meterWritten = !m->free;
        } else {
          Message(l, valueAt, "the meter \"" + std::string(value) + "\" is not understood; 4/4 is used");
        }
        return false;
      case 'L':
        if (auto u = ParseUnitLength(value)) headerUnit_ = *u;
        else Message(l, valueAt, "the unit note length \"" + std::string(value) + "\" is not understood");
        return false;
      case 'Q':
        headerTempo_ = std::string(value);
        headerTempoLine_ = l;
        headerTempoAt_ = valueAt;
        return false;
      case 'V': DeclareVoice(value); return false;
      case 'P':
        if (!value.empty())
          Message(l, valueAt,
                  "the order of parts \"" + std::string(value) + "\" is not played; the tune plays as written");
        return false;
      case 'K': {
        std::string unknown;
        headerKey_ = ParseKey(value, unknown);
        if (!unknown.empty()) Message(l, valueAt, "\"" + unknown + "\" in the key is not understood and was left out");
        return true;
      }
      default: return false;  // R:, Z:, N:, S:, O:, B:, D:, H:, I:, W:, G:, F:, U:, m: ... carry no notes
    }
  }

  // A voice named in V: gets its place in the order of voices.
  VoiceState& Voice(std::string_view value) {
    std::string_view t = Trim(value);
    size_t end = 0;
    while (end < t.size() && !std::isspace(static_cast<unsigned char>(t[end]))) ++end;
    std::string id(t.substr(0, end));
    if (id.empty()) id = "1";
    for (auto& v : voices_)
      if (v.voice.id == id) return v;
    VoiceState v;
    v.voice.id = id;
    v.voice.elements.reserve(512);  // a tune's notes, so that they are not moved again and again
    v.unit = unit_;
    v.meter = tune_.meter;
    v.key = headerKey_;
    v.graceUnit = unit_;
    voices_.push_back(std::move(v));
    return voices_.back();
  }
  void DeclareVoice(std::string_view value) { declared_.emplace_back(value); }

  void StartBody() {
    unit_ = headerUnit_ ? *headerUnit_ : DefaultUnitLength(tune_.meter, tune_.meterWritten);
    tune_.keyText = headerKey_.text;
    if (!headerTempo_.empty()) {
      if (auto q = ParseTempo(headerTempo_, unit_)) tune_.tempo = *q;
      else
        Message(headerTempoLine_, headerTempoAt_,
                "the tempo \"" + headerTempo_ + "\" is not understood; 1/4=120 is used");
    }
    for (const auto& d : declared_) Voice(d);
    current_ = voices_.empty() ? &Voice("1") : &voices_.front();
  }

  // ---- the tune's body -------------------------------------------------------------------

  void BodyLine(const Line& l) {
    std::string_view raw = StripComment(l.text);
    std::string_view t = Trim(raw);
    if (t.empty()) return;
    if (t.size() >= 2 && t[0] == '%' && t[1] == '%') return;
    if (const char f = FieldLetter(t)) {
      const size_t at = static_cast<size_t>(t.data() - l.text.data()) + 2;
      Field(l, f, Trim(t.substr(2)), at);
      return;
    }
    Music(l, raw);
  }

  void Field(const Line& l, char f, std::string_view value, size_t at) {
    VoiceState& v = *current_;
    switch (f) {
      case 'V': current_ = &Voice(value); return;
      case 'K': {
        std::string unknown;
        v.key = ParseKey(value, unknown);
        v.barAccidentals.clear();
        if (!unknown.empty()) Message(l, at, "\"" + unknown + "\" in the key is not understood and was left out");
        AbcElement e = Mark(ElementKind::Key, l, at);
        e.keyText = v.key.text;
        v.voice.elements.push_back(e);
        return;
      }
      case 'M':
        if (auto m = ParseMeter(value)) {
          v.meter = *m;
          AbcElement e = Mark(ElementKind::Meter, l, at);
          e.meter = *m;
          v.voice.elements.push_back(e);
        } else {
          Message(l, at, "the meter \"" + std::string(value) + "\" is not understood and was left out");
        }
        return;
      case 'L':
        if (auto u = ParseUnitLength(value)) v.unit = *u;
        else Message(l, at, "the unit note length \"" + std::string(value) + "\" is not understood and was left out");
        return;
      case 'Q':
        if (auto q = ParseTempo(value, v.unit)) {
          AbcElement e = Mark(ElementKind::Tempo, l, at);
          e.tempo = *q;
          v.voice.elements.push_back(e);
        } else {
          Message(l, at, "the tempo \"" + std::string(value) + "\" is not understood and was left out");
        }
        return;
      case 'P': Message(l, at, "a part label (P:) is not played; the music after it plays in written order"); return;
      default: return;  // T:, w:, W:, N:, I:, s: ... are read and ignored
    }
  }

  AbcElement Mark(ElementKind kind, const Line& l, size_t at) {
    AbcElement e;
    e.kind = kind;
    e.line = l.number;
    e.column = Column(l.text, at);
    return e;
  }

  void Music(const Line& l, std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
      VoiceState& v = *current_;
      const char c = s[i];
      if (v.skipToBar && c != '|' && c != ':') {
        ++i;
        continue;
      }
      if (PlaysNothing(c)) {
        ++i;
      } else if (c == '"' || c == '!' || c == '+') {
        // Chord symbols, annotations and decorations: read and left out.
        const size_t close = s.find(c, i + 1);
        if (close == std::string_view::npos) {
          if (c != '+')
            Message(l, i,
                    std::string("the ") + (c == '"' ? "quoted text" : "decoration") + " is not closed on its line");
          i = s.size();
        } else {
          i = close + 1;
        }
      } else if (c == '|' || (c == ':' && i + 1 < s.size() && (s[i + 1] == '|' || s[i + 1] == ':')) ||
                 (c == '[' && i + 1 < s.size() && s[i + 1] == '|')) {
        i = BarLine(l, s, i);
      } else if (c == '[' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
        i = EndingNumbers(l, s, i + 1);
      } else if (c == '[' && i + 2 < s.size() && std::isalpha(static_cast<unsigned char>(s[i + 1])) &&
                 s[i + 2] == ':') {
        const size_t close = s.find(']', i);
        const size_t end = close == std::string_view::npos ? s.size() : close;
        Field(l, s[i + 1], Trim(s.substr(i + 3, end - i - 3)), i + 3);
        i = end + 1;
      } else if (c == '[') {
        i = Chord(l, s, i);
      } else if (c == '{') {
        i = Graces(l, s, i);
      } else if (c == '(') {
        i = Tuplet(l, s, i);
      } else if (c == '>' || c == '<') {
        i = Broken(l, s, i);
      } else if (c == '-') {
        TieLast();
        ++i;
      } else if (c == '^' || c == '_' || c == '=' || LetterIndex(c) >= 0) {
        std::vector<AbcPitch> one;
        Fraction length;
        const size_t at = i;
        i = Note(l, s, i, one, length, true);
        if (!one.empty()) AddNote(l, at, std::move(one), length);
      } else if (c == 'z' || c == 'x') {
        const size_t at = i;
        Fraction length = v.unit * Length(s, ++i);
        AddRest(l, at, length);
      } else if (c == 'Z' || c == 'X') {
        const size_t at = i;
        ++i;
        const size_t begin = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        const int bars = i > begin ? ToInt(s.substr(begin, i - begin)) : 1;
        AddRest(l, at, v.meter.BarLength() * Fraction(bars));
      } else if (c == '&') {
        Message(l, i, "a voice overlay (&) is not played; the rest of its bar was left out");
        v.skipToBar = true;
        ++i;
      } else {
        Message(l, i, std::string("\"") + c + "\" is not ABC music here and was left out");
        ++i;
      }
    }
  }

  // A note's length after its pitch: "2", "/2", "3/2", "/", "//", "3/".
  static Fraction Length(std::string_view s, size_t& i) {
    int64_t num = 1;
    const size_t begin = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i > begin) num = ToInt(s.substr(begin, i - begin));
    Fraction f(num);
    while (i < s.size() && s[i] == '/') {
      ++i;
      const size_t d = i;
      while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
      const int den = i > d ? ToInt(s.substr(d, i - d)) : 2;
      f = f / Fraction(den == 0 ? 1 : den);
    }
    return f;
  }

  // One note: accidentals, letter, octave marks, length and a tie. `setsAccidental` is false for
  // grace notes, whose accidentals do not carry through the bar.
  size_t Note(const Line& l, std::string_view s, size_t i, std::vector<AbcPitch>& out, Fraction& length,
              bool setsAccidental) {
    VoiceState& v = *current_;
    const size_t at = i;
    int alter = 0;
    bool written = false;
    while (i < s.size() && (s[i] == '^' || s[i] == '_' || s[i] == '=')) {
      if (s[i] == '^') ++alter;
      if (s[i] == '_') --alter;
      written = true;
      ++i;
    }
    if (i >= s.size() || LetterIndex(s[i]) < 0) {
      Message(l, at, "an accidental without its note was left out");
      return i;
    }
    const char letter = s[i++];
    const int index = LetterIndex(letter);
    int octave = std::islower(static_cast<unsigned char>(letter)) ? 5 : 4;
    while (i < s.size() && (s[i] == '\'' || s[i] == ',')) octave += s[i++] == '\'' ? 1 : -1;
    const int slot = index;
    if (written) {
      if (setsAccidental) v.barAccidentals[slot] = alter;
    } else if (auto found = v.barAccidentals.find(slot); found != v.barAccidentals.end()) {
      alter = found->second;
    } else {
      alter = v.key.alter[index];
    }
    AbcPitch p;
    p.midi = 12 * (octave + 1) + kBase[index] + alter;
    p.preferFlat = alter < 0 || (!written && v.key.flats);
    length = v.unit * Length(s, i);
    if (i < s.size() && s[i] == '-') {
      p.tieToNext = true;
      ++i;
    }
    if (p.midi < 12 || p.midi > 127) {
      Message(l, at, "the note is outside the range that can be played and was left out as a rest");
      p.midi = -1;
    }
    out.push_back(p);
    return i;
  }

  size_t Chord(const Line& l, std::string_view s, size_t i) {
    const size_t at = i++;
    std::vector<AbcPitch> pitches;
    std::optional<Fraction> first;
    while (i < s.size() && s[i] != ']') {
      const char c = s[i];
      if (c == '^' || c == '_' || c == '=' || LetterIndex(c) >= 0) {
        Fraction length;
        i = Note(l, s, i, pitches, length, true);
        if (!first) first = length;
      } else if (c == '!' || c == '"') {
        const size_t close = s.find(c, i + 1);
        i = close == std::string_view::npos ? s.size() : close + 1;
      } else if (std::isspace(static_cast<unsigned char>(c)) ||
                 std::string_view(".~HLMOPSTuvJR").find(c) != std::string_view::npos) {
        ++i;
      } else {
        Message(l, i, std::string("\"") + c + "\" does not belong in a chord and was left out");
        ++i;
      }
    }
    if (i >= s.size()) {
      Message(l, at, "the chord is not closed with \"]\" on its line");
      return s.size();
    }
    ++i;  // ']'
    const Fraction multiplier = Length(s, i);
    bool tieAll = false;
    if (i < s.size() && s[i] == '-') {
      tieAll = true;
      ++i;
    }
    std::vector<AbcPitch> sounding;
    for (auto& p : pitches) {
      p.tieToNext = p.tieToNext || tieAll;
      if (p.midi >= 0) sounding.push_back(p);
    }
    if (!first) {
      Message(l, at, "an empty chord was left out");
      return i;
    }
    // A chord lasts as long as its first note.
    if (sounding.empty()) AddRest(l, at, *first * multiplier);
    else AddNote(l, at, std::move(sounding), *first * multiplier);
    return i;
  }

  size_t Graces(const Line& l, std::string_view s, size_t i) {
    VoiceState& v = *current_;
    const size_t at = i++;
    if (i < s.size() && s[i] == '/') ++i;  // an acciaccatura plays like the others
    while (i < s.size() && s[i] != '}') {
      const char c = s[i];
      if (c == '^' || c == '_' || c == '=' || LetterIndex(c) >= 0) {
        std::vector<AbcPitch> one;
        Fraction length;
        i = Note(l, s, i, one, length, false);
        for (auto& p : one) {
          p.tieToNext = false;
          if (p.midi >= 0) v.graces.push_back(p);
        }
      } else {
        ++i;  // spaces, chords' brackets, lengths left over
      }
    }
    if (i >= s.size()) {
      Message(l, at, "the grace notes are not closed with \"}\" on their line");
      v.graces.clear();
      return s.size();
    }
    v.graceUnit = v.unit;
    return i + 1;
  }

  size_t Tuplet(const Line& l, std::string_view s, size_t i) {
    VoiceState& v = *current_;
    const size_t at = i++;
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return i;  // a slur's start
    auto number = [&]() -> int {
      const size_t b = i;
      while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
      return i > b ? ToInt(s.substr(b, i - b)) : 0;
    };
    const int p = number();
    int q = 0, r = 0;
    if (i < s.size() && s[i] == ':') {
      ++i;
      q = number();
      if (i < s.size() && s[i] == ':') {
        ++i;
        r = number();
      }
    }
    if (p < 2 || (p > 9 && q == 0)) {
      Message(l, at, "the tuplet (" + std::to_string(p) + " needs its q in (p:q:r and was left out");
      return i;
    }
    if (q == 0) {
      const bool compound = !v.meter.free && v.meter.num % 3 == 0 && v.meter.num > 3;
      switch (p) {
        case 2:
        case 4:
        case 8: q = 3; break;
        case 3:
        case 6: q = 2; break;
        default: q = compound ? 3 : 2; break;
      }
    }
    if (r == 0) r = p;
    v.tupletLeft = r;
    v.tupletRatio = Fraction(q, p);
    return i;
  }

  size_t Broken(const Line& l, std::string_view s, size_t i) {
    VoiceState& v = *current_;
    const char c = s[i];
    const size_t at = i;
    int n = 0;
    while (i < s.size() && s[i] == c) ++n, ++i;
    if (v.lastNote < 0 || n > 3) {
      Message(l, at, "a broken rhythm needs a note before it and was left out");
      return i;
    }
    const Fraction small(1, int64_t{1} << n);
    const Fraction large = Fraction(2) - small;
    v.voice.elements[v.lastNote].length *= c == '>' ? large : small;
    v.brokenNext = c == '>' ? small : large;
    return i;
  }

  void TieLast() {
    VoiceState& v = *current_;
    if (v.lastNote >= 0)
      for (auto& p : v.voice.elements[v.lastNote].pitches) p.tieToNext = true;
  }

  Fraction Scale(Fraction length) {
    VoiceState& v = *current_;
    length *= v.brokenNext;
    v.brokenNext = Fraction(1);
    if (v.tupletLeft > 0) {
      length *= v.tupletRatio;
      --v.tupletLeft;
    }
    return length;
  }

  void AddNote(const Line& l, size_t at, std::vector<AbcPitch> pitches, Fraction length) {
    VoiceState& v = *current_;
    length = Scale(length);
    // Grace notes each last a quarter of the unit note length, taken from this note's time;
    // when this note is too short to lend it, they are left out.
    if (!v.graces.empty()) {
      const Fraction each = v.graceUnit / Fraction(4);
      const Fraction total = each * Fraction(static_cast<int64_t>(v.graces.size()));
      if (total < length) {
        for (const auto& g : v.graces) {
          AbcElement e = Mark(ElementKind::Note, l, at);
          e.grace = true;
          e.length = each;
          e.pitches = {g};
          v.voice.elements.push_back(e);
        }
        length -= total;
      }
      v.graces.clear();
    }
    AbcElement e = Mark(ElementKind::Note, l, at);
    e.length = length;
    e.pitches = std::move(pitches);
    v.voice.elements.push_back(std::move(e));
    v.lastNote = static_cast<int>(v.voice.elements.size()) - 1;
  }

  void AddRest(const Line& l, size_t at, Fraction length) {
    VoiceState& v = *current_;
    v.graces.clear();
    AbcElement e = Mark(ElementKind::Rest, l, at);
    e.length = Scale(length);
    v.voice.elements.push_back(e);
    v.lastNote = static_cast<int>(v.voice.elements.size()) - 1;
  }

  // A bar line with its repeat colons and a first or second ending written right after it.
  size_t BarLine(const Line& l, std::string_view s, size_t i) {
    VoiceState& v = *current_;
    const size_t at = i;
    std::string run;
    while (i < s.size() &&
           (s[i] == '|' || s[i] == ':' || s[i] == ']' || (s[i] == '[' && i + 1 < s.size() && s[i + 1] == '|'))) {
      // "[" that opens an ending, a chord or an inline field ends the bar line.
      run += s[i++];
    }
    AbcElement e = Mark(ElementKind::Bar, l, at);
    const size_t firstBar = run.find('|');
    const size_t lastBar = run.rfind('|');
    if (firstBar == std::string::npos) {
      e.repeatEnd = e.repeatStart = true;  // "::"
    } else {
      e.repeatEnd = run.find(':') < firstBar;
      e.repeatStart = run.find(':', lastBar) != std::string::npos;
    }
    e.thick =
        run.find("||") != std::string::npos || run.find(']') != std::string::npos || run.find('[') != std::string::npos;
    v.voice.elements.push_back(e);
    v.barAccidentals.clear();
    v.tupletLeft = 0;
    v.skipToBar = false;
    if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) return EndingNumbers(l, s, i);
    if (i + 1 < s.size() && s[i] == '[' && std::isdigit(static_cast<unsigned char>(s[i + 1])))
      return EndingNumbers(l, s, i + 1);
    return i;
  }

  // "1", "2", "1,3", "1-2" after a bar line or "[": the ending's number.
  size_t EndingNumbers(const Line& l, std::string_view s, size_t i) {
    VoiceState& v = *current_;
    const size_t at = i;
    const size_t begin = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    AbcElement e = Mark(ElementKind::Ending, l, at);
    e.ending = ToInt(s.substr(begin, i - begin));
    if (i < s.size() && (s[i] == ',' || s[i] == '-')) {
      while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == ',' || s[i] == '-')) ++i;
      Message(l, at, "an ending for several passes is played for its first number only");
    }
    if (e.ending < 1) {
      Message(l, at, "an ending numbered 0 was left out");
      return i;
    }
    v.voice.elements.push_back(e);
    return i;
  }

  // ---- after the last line ----------------------------------------------------------------

  void Finish() {
    for (auto& v : voices_) {
      if (!v.graces.empty())
        tune_.messages.push_back({0, 0, "grace notes at the end of voice " + v.voice.id + " were left out"});
      Fraction t;
      bool any = false;
      for (auto& e : v.voice.elements) {
        e.start = t;
        if (e.kind == ElementKind::Note || e.kind == ElementKind::Rest) {
          t += e.length;
          any = true;
        }
      }
      v.voice.end = t;
      CheckBars(v);
      if (any) tune_.voices.push_back(std::move(v.voice));
    }
  }

  // A bar that does not add up to its meter is named; a short first bar (an upbeat), a short
  // last one, and the short bars on either side of a repeat or an ending are the way tunes are
  // written and pass.
  void CheckBars(const VoiceState& v) {
    Meter meter = tune_.meter;
    bool meterFree = !tune_.meterWritten;
    Fraction length;
    bool first = true;
    bool afterSplit = false;  // the bar began at a repeat or an ending
    bool any = false;
    const auto& es = v.voice.elements;
    for (size_t k = 0; k < es.size(); ++k) {
      const AbcElement& e = es[k];
      if (e.kind == ElementKind::Meter) {
        meter = e.meter;
        meterFree = e.meter.free;
      } else if (e.kind == ElementKind::Note || e.kind == ElementKind::Rest) {
        length += e.length;
        any = true;
      } else if (e.kind == ElementKind::Ending) {
        afterSplit = true;
      } else if (e.kind == ElementKind::Bar) {
        const bool split = e.repeatEnd || e.repeatStart || (k + 1 < es.size() && es[k + 1].kind == ElementKind::Ending);
        if (any && !meterFree) {
          const Fraction bar = meter.BarLength();
          const bool tooShortAllowed = first || afterSplit || split;
          if (length > bar || (length < bar && !tooShortAllowed))
            tune_.messages.push_back({e.line, e.column,
                                      "the bar before this bar line lasts " + length.Text() +
                                          " of a whole note where the meter " + meter.Text() + " asks for " +
                                          bar.Text()});
          first = false;
        }
        length = Fraction(0);
        any = false;
        afterSplit = split;
      }
    }
  }

  const AbcTuneEntry& entry_;
  std::vector<Line> lines_;
  AbcTune tune_;
  std::optional<Fraction> headerUnit_;
  Fraction unit_{1, 8};
  std::string headerTempo_;
  Line headerTempoLine_{0, {}};
  size_t headerTempoAt_ = 0;
  Key headerKey_;
  std::vector<std::string> declared_;
  std::deque<VoiceState> voices_;  // a deque: current_ stays valid as voices are added
  VoiceState* current_ = nullptr;
};

}  // namespace

std::vector<std::string_view> SplitAbcLines(std::string_view text) {
  std::vector<std::string_view> out;
  size_t begin = 0;
  while (begin <= text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (end == text.size() && line.empty() && begin == text.size()) break;
    out.push_back(line);
    begin = end + 1;
  }
  return out;
}

std::vector<AbcTuneEntry> ListAbcTunes(std::string_view fileText) {
  std::vector<AbcTuneEntry> tunes;
  const auto lines = SplitAbcLines(fileText);
  AbcTuneEntry* open = nullptr;
  for (size_t n = 0; n < lines.size(); ++n) {
    std::string_view t = Trim(lines[n]);
    if (open && IsBlank(lines[n])) {
      open = nullptr;
      continue;
    }
    const size_t lineStart = static_cast<size_t>(lines[n].data() - fileText.data());
    const size_t lineEnd = lineStart + lines[n].size();
    if (FieldLetter(t) == 'X') {
      tunes.push_back({ToInt(Trim(t.substr(2))), "", static_cast<int>(n) + 1, static_cast<int>(n) + 1, lineStart,
                       lineEnd - lineStart});
      open = &tunes.back();
      continue;
    }
    if (!open) continue;
    open->lastLine = static_cast<int>(n) + 1;
    open->byteCount = lineEnd - open->firstByte;
    if (FieldLetter(t) == 'T' && open->title.empty()) open->title = std::string(Trim(StripComment(t.substr(2))));
  }
  return tunes;
}

AbcTune ReadAbcTune(std::string_view fileText, const AbcTuneEntry& entry) {
  Reader r(fileText, entry);
  return r.Read();
}

}  // namespace abc
