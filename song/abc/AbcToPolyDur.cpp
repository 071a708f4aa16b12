#include "song/abc/AbcToPolyDur.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <set>

#include "song/abc/AbcReader.h"
#include "song/abc/DurationText.h"

namespace abc {

namespace {

constexpr int kMostVoices = 16;  // one MIDI channel each

// One note or rest of one song voice.
struct SlotEvent {
  Fraction start;
  Fraction length;
  int midi = -1;  // -1 a rest
  bool preferFlat = false;
  bool tieOut = false;  // sounds on into the next event
};

// A directive line at a moment, in the order it was met.
struct Directive {
  Fraction time;
  std::string text;
  bool structural = false;  // a repeat or an ending: ties do not reach across it
};

std::string PitchText(int midi, bool flat) {
  static const char* sharps[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  static const char* flats[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
  // Indexed one array at a time: GCC 12 with -fsanitize=bounds misreads (flat ? a : b)[i].
  const int pitchClass = midi % 12;
  std::string s = flat ? flats[pitchClass] : sharps[pitchClass];
  const int octave = midi / 12 - 1;
  s.append(static_cast<size_t>(std::abs(octave - 4)), octave > 4 ? '+' : '-');
  return s;
}

// 1/B=p with whole numbers for the tempo: a whole note lasts 60 × B / p seconds.
struct TempoText {
  int beatNote = 4;
  int pace = 120;
  bool exact = true;
};

TempoText WholeNumberTempo(const Tempo& t, int preferredBeatNote) {
  const Fraction wholesPerMinute = t.beat * Fraction(t.bpm);
  for (int b : {preferredBeatNote, 4, 8, 2, 16, 1, 32, 64, static_cast<int>(std::min<int64_t>(t.beat.Den(), 32767))}) {
    if (b < 1) continue;
    const Fraction p = wholesPerMinute * Fraction(b);
    if (p.Den() == 1 && p.Num() >= 1 && p.Num() <= 32767) return {b, static_cast<int>(p.Num()), true};
  }
  const int b = preferredBeatNote > 0 ? preferredBeatNote : 4;
  const double p = wholesPerMinute.Value() * b;
  return {b, static_cast<int>(std::clamp(p + 0.5, 1.0, 32767.0)), false};
}

class Converter {
 public:
  explicit Converter(const AbcTune& tune) : tune_(tune) {}

  AbcConversion Run() {
    out_.messages = tune_.messages;
    out_.title = tune_.title.empty() ? "ABC tune " + std::to_string(tune_.number) : tune_.title;
    headerTempo_ = WholeNumberTempo(tune_.tempo, tune_.meterWritten ? tune_.meter.den : 4);
    if (!headerTempo_.exact) out_.messages.push_back({0, 0, "the tempo was rounded to whole beats a minute"});
    for (const AbcVoice& v : tune_.voices) Slots(v);
    if (!tune_.voices.empty()) Structure(tune_.voices.front());
    PadSlots();
    Write();
    out_.voices = static_cast<int>(slots_.size());
    return std::move(out_);
  }

 private:
  // ---- song voices ---------------------------------------------------------------------

  void Slots(const AbcVoice& v) {
    size_t width = 1;
    for (const auto& e : v.elements)
      if (e.kind == ElementKind::Note) width = std::max(width, e.pitches.size());
    const size_t room = kMostVoices - std::min<size_t>(kMostVoices, slots_.size());
    if (room == 0) {
      out_.messages.push_back({v.elements.empty() ? 0 : v.elements.front().line,
                               v.elements.empty() ? 0 : v.elements.front().column,
                               "voice " + v.id + " was left out: a song holds at most 16 voices"});
      return;
    }
    if (width > room) {
      out_.messages.push_back(
          {0, 0, "the lowest notes of the chords of voice " + v.id + " were left out: a song holds at most 16 voices"});
      width = room;
    }
    const size_t first = slots_.size();
    slots_.resize(first + width);
    for (const auto& e : v.elements) {
      if (e.kind != ElementKind::Note && e.kind != ElementKind::Rest) continue;
      std::vector<AbcPitch> pitches = e.kind == ElementKind::Note ? e.pitches : std::vector<AbcPitch>{};
      std::stable_sort(pitches.begin(), pitches.end(),
                       [](const AbcPitch& a, const AbcPitch& b) { return a.midi > b.midi; });
      for (size_t s = 0; s < width; ++s) {
        SlotEvent ev;
        ev.start = e.start;
        ev.length = e.length;
        if (s < pitches.size()) {
          ev.midi = pitches[s].midi;
          ev.preferFlat = pitches[s].preferFlat;
          ev.tieOut = pitches[s].tieToNext;
        }
        slots_[first + s].push_back(ev);
      }
    }
    // A tie holds only into a next note of the same pitch.
    for (size_t s = first; s < slots_.size(); ++s) {
      auto& list = slots_[s];
      for (size_t k = 0; k < list.size(); ++k)
        if (list[k].tieOut && (k + 1 >= list.size() || list[k + 1].midi != list[k].midi || list[k].midi < 0))
          list[k].tieOut = false;
    }
    end_ = std::max(end_, v.end);
  }

  // Every song voice runs from the start to the end of the tune, rests filling its gaps, so
  // that every line starts where all of its voices' notes before it end.
  void PadSlots() {
    for (auto& list : slots_) {
      const Fraction last = list.empty() ? Fraction(0) : list.back().start + list.back().length;
      if (last < end_) list.push_back({last, end_ - last});
    }
  }

  // ---- repeats, endings and the other directives, from the first voice -------------------

  void Structure(const AbcVoice& v) {
    const int beatNote = headerTempo_.beatNote;
    size_t boundary = 0;  // where a repeat that was never opened with |: begins
    Fraction boundaryTime;
    std::optional<size_t> open;  // index of the open section's [Repeat] line
    bool endings = false;
    int endingCount = 0;
    auto close = [&](Fraction t) {
      if (endings) directives_.push_back({t, "[Repeat End]", true});
      else directives_.erase(directives_.begin() + static_cast<std::ptrdiff_t>(*open));  // |: that nothing closed
      if (endings) directives_[*open].text = "[Repeat " + std::to_string(std::max(endingCount, 1)) + "x]";
      open.reset();
      boundary = directives_.size();
      boundaryTime = t;
    };
    auto openAt = [&](size_t index, Fraction t) {
      directives_.insert(directives_.begin() + static_cast<std::ptrdiff_t>(index), {t, "[Repeat 2x]", true});
      open = index;
      endings = false;
      endingCount = 0;
    };
    for (const auto& e : v.elements) {
      switch (e.kind) {
        case ElementKind::Bar:
          if (e.repeatEnd) {
            if (!open) openAt(boundary, boundaryTime);
            if (!endings) {
              directives_.push_back({e.start, "[Repeat End]", true});
              open.reset();
              boundary = directives_.size();
              boundaryTime = e.start;
            }
          } else if (e.thick && open && endings) {
            close(e.start);
          }
          if (e.repeatStart) {
            if (open) close(e.start);
            openAt(directives_.size(), e.start);
          }
          break;
        case ElementKind::Ending:
          if (!open) openAt(boundary, boundaryTime);
          endings = true;
          endingCount = std::max(endingCount, e.ending);
          directives_.push_back({e.start, "[Ending " + std::to_string(e.ending) + "]", true});
          break;
        case ElementKind::Tempo: {
          const TempoText t = WholeNumberTempo(e.tempo, beatNote);
          directives_.push_back(
              {e.start, "[Tempo=1/" + std::to_string(t.beatNote) + "=" + std::to_string(t.pace) + "]"});
          break;
        }
        case ElementKind::Meter:
          if (!e.meter.free) directives_.push_back({e.start, "[Time " + e.meter.Text() + "]"});
          break;
        case ElementKind::Key: directives_.push_back({e.start, "[Key sig=" + e.keyText + "]"}); break;
        default: break;
      }
    }
    if (open) close(end_);
    for (const auto& e : v.elements)
      if (e.kind == ElementKind::Bar) bars_.insert(e.start);
  }

  // ---- writing ---------------------------------------------------------------------------

  // The pieces of one slot: notes cut where a directive stands inside them, rests also at bar
  // lines, consecutive rests joined.
  std::vector<SlotEvent> Pieces(const std::vector<SlotEvent>& list, const std::set<Fraction>& directiveTimes,
                                const std::set<Fraction>& structuralTimes) const {
    std::vector<SlotEvent> joined;
    for (const auto& ev : list) {
      if (ev.length <= Fraction(0)) continue;
      if (!joined.empty() && ev.midi < 0 && joined.back().midi < 0 && !directiveTimes.count(ev.start) &&
          !bars_.count(ev.start))
        joined.back().length += ev.length;
      else joined.push_back(ev);
    }
    std::vector<SlotEvent> out;
    for (const auto& ev : joined) {
      SlotEvent rest = ev;
      const Fraction end = ev.start + ev.length;
      auto cut = [&](const std::set<Fraction>& times) {
        auto it = times.upper_bound(rest.start);
        return (it != times.end() && *it < end) ? std::optional<Fraction>(*it) : std::nullopt;
      };
      for (;;) {
        std::optional<Fraction> at = cut(directiveTimes);
        if (ev.midi < 0) {
          auto bar = cut(bars_);
          if (bar && (!at || *bar < *at)) at = bar;
        }
        if (!at) break;
        SlotEvent head = rest;
        head.length = *at - rest.start;
        head.tieOut = ev.midi >= 0 && !structuralTimes.count(*at);
        out.push_back(head);
        rest.start = *at;
        rest.length = end - *at;
      }
      if (ev.midi >= 0 && ev.tieOut && structuralTimes.count(end)) rest.tieOut = false;
      out.push_back(rest);
    }
    return out;
  }

  struct Token {
    Fraction time;
    size_t slot;
    std::string text;
  };

  void Write() {
    std::vector<Token> tokens;
    const size_t count = slots_.size();
    std::set<Fraction> directiveTimes, structuralTimes;
    for (const auto& d : directives_) {
      directiveTimes.insert(d.time);
      if (d.structural) structuralTimes.insert(d.time);
    }
    for (size_t s = 0; s < count; ++s) {
      const std::vector<SlotEvent> pieces = Pieces(slots_[s], directiveTimes, structuralTimes);
      // A tie chain is marked Sb on its first token and Se on its last.
      bool inChain = false;
      for (size_t k = 0; k < pieces.size(); ++k) {
        const SlotEvent& ev = pieces[k];
        const DurationPieces& texts = Durations(ev.length);
        if (!texts.exact)
          out_.messages.push_back({0, 0,
                                   "a note length of " + ev.length.Text() +
                                       " of a whole note was written as the nearest one a song can hold"});
        Fraction t = ev.start;
        for (size_t j = 0; j < texts.texts.size(); ++j) {
          std::string token;
          const bool holdsOn = ev.midi >= 0 && (j + 1 < texts.texts.size() || ev.tieOut);
          if (ev.midi >= 0) {
            if (!inChain && holdsOn) token = "Sb";
            else if (inChain && !holdsOn) token = "Se";
            inChain = holdsOn;
          }
          token += texts.texts[j];
          token += ev.midi >= 0 ? Pitch(ev.midi, ev.preferFlat) : kRest;
          const Fraction next = t + TextLength(texts.texts[j]);
          tokens.push_back({t, s, std::move(token)});
          t = next;
        }
      }
    }
    std::vector<std::string> text;
    text.push_back("NAME=" + out_.title);
    text.push_back("; Converted from the ABC tune X:" + std::to_string(tune_.number) +
                   (tune_.composer.empty() ? "" : " by " + tune_.composer));
    text.push_back("BEATS PER MEASURE=" + std::to_string(tune_.meterWritten ? tune_.meter.num : 4));
    text.push_back("SINGLE BEAT NOTE=" + std::to_string(headerTempo_.beatNote));
    text.push_back("PACE=" + std::to_string(headerTempo_.pace));
    text.push_back("POLYDUR=TRUE");
    text.push_back("POLYPHONY=" + std::to_string(std::max<size_t>(count, 1)));
    text.push_back("[NOTES]");
    text.push_back("[Tempo=1/" + std::to_string(headerTempo_.beatNote) + "=" + std::to_string(headerTempo_.pace) + "]");
    if (tune_.meterWritten) text.push_back("[Time " + tune_.meter.Text() + "]");
    text.push_back("[Key sig=" + tune_.keyText + "]");
    auto d = directives_.begin();
    std::stable_sort(directives_.begin(), directives_.end(),
                     [](const Directive& a, const Directive& b) { return a.time < b.time; });
    d = directives_.begin();
    std::string& out = out_.hdsText;
    out.reserve(tokens.size() * 8 + 512);
    for (const auto& l : text) out.append(l).append("\r\n");
    // One line per moment: the tokens that start then, "x" for the voices that go on sounding.
    std::stable_sort(tokens.begin(), tokens.end(), [](const Token& a, const Token& b) { return a.time < b.time; });
    std::vector<const std::string*> fields(count);
    static const std::string kSilent = "x";
    for (size_t k = 0; k < tokens.size();) {
      const Fraction time = tokens[k].time;
      for (; d != directives_.end() && d->time <= time; ++d) out.append(d->text).append("\r\n");
      std::fill(fields.begin(), fields.end(), &kSilent);
      for (; k < tokens.size() && tokens[k].time == time; ++k) fields[tokens[k].slot] = &tokens[k].text;
      for (size_t s = 0; s < count; ++s) {
        if (s) out += '/';
        out += *fields[s];
      }
      out.append("\r\n");
    }
    for (; d != directives_.end(); ++d) out.append(d->text).append("\r\n");
  }

  // Tunes use a handful of lengths and pitches over and over: each is written once.
  const DurationPieces& Durations(Fraction length) {
    for (const auto& [l, pieces] : durationCache_)
      if (l == length) return pieces;
    durationCache_.emplace_back(length, DurationTexts(length));
    return durationCache_.back().second;
  }
  const std::string& Pitch(int midi, bool flat) {
    std::string& s = pitchCache_[static_cast<size_t>(midi) * 2 + (flat ? 1 : 0)];
    if (s.empty()) s = PitchText(midi, flat);
    return s;
  }
  inline static const std::string kRest = "R";

  // The length of a duration text written by DurationTexts.
  static Fraction TextLength(const std::string& text) {
    const bool triplet = !text.empty() && text[0] == 'T';
    size_t i = triplet ? 1 : 0;
    int64_t n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') n = n * 10 + (text[i++] - '0');
    Fraction f(1, n == 0 ? 1 : n);
    const size_t dots = text.size() - i;
    if (dots == 1) f *= Fraction(3, 2);
    if (dots == 2) f *= Fraction(7, 4);
    if (triplet) f *= Fraction(2, 3);
    return f;
  }

  const AbcTune& tune_;
  AbcConversion out_;
  TempoText headerTempo_;
  std::vector<std::vector<SlotEvent>> slots_;
  std::vector<Directive> directives_;
  std::set<Fraction> bars_;
  Fraction end_;
  std::deque<std::pair<Fraction, DurationPieces>> durationCache_;  // a deque: references stay valid
  std::array<std::string, 256> pitchCache_;
};

}  // namespace

AbcConversion ConvertAbcToPolyDur(const AbcTune& tune) {
  Converter c(tune);
  return c.Run();
}

AbcConversion ConvertAbcTune(std::string_view fileText, const AbcTuneEntry& entry) {
  return ConvertAbcToPolyDur(ReadAbcTune(fileText, entry));
}

std::string MessagesText(const std::vector<AbcMessage>& messages) {
  std::string out;
  for (const auto& m : messages) out += (m.line > 0 ? m.Text() : m.text) + "\n";
  return out;
}

}  // namespace abc
