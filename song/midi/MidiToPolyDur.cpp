#include "song/midi/MidiToPolyDur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "common/Rounding.h"
#include "common/TextCodec.h"
#include "song/Notation.h"
#include "song/midi/MidiNotes.h"
#include "song/midi/MidiTempo.h"
#include "song/midi/WrittenValues.h"

namespace smf {

std::string Grid::Text() const { return "1/" + std::to_string(noteValue) + (triplets ? " with triplets" : ""); }

std::optional<Grid> ParseGrid(std::string_view text) {
  if (text.size() > 2 && text.substr(0, 2) == "1/") text.remove_prefix(2);
  Grid g;
  if (!text.empty() && (text.back() == 't' || text.back() == 'T')) {
    g.triplets = true;
    text.remove_suffix(1);
  }
  if (text == "8") g.noteValue = 8;
  else if (text == "16") g.noteValue = 16;
  else if (text == "32") g.noteValue = 32;
  else return std::nullopt;
  return g;
}

std::vector<std::string> MidiSongTitles(const SmfFile& file) {
  std::vector<std::string> titles;
  if (file.format != 2) {
    const std::string name = SongName(file, {});
    titles.push_back(name.empty() ? "Song 1" : name);
    return titles;
  }
  for (size_t t = 0; t < file.tracks.size(); ++t) {
    const std::string name = TrackName(file.tracks[t]);
    titles.push_back(name.empty() ? "Song " + std::to_string(t + 1) : name);
  }
  if (titles.empty()) titles.push_back("Song 1");  // a format 2 file with no track: one empty song
  return titles;
}

namespace {

constexpr int kPercussionVoice = 10;  // voice 10 plays on channel 10; more drum voices are named in the header
constexpr int kMostVoices = 16;
// The player keeps at most 999 tempo, time-signature and text records in a playback.
constexpr size_t kMostRecords = 990;
constexpr double kLongestSongMs = 6 * 3600 * 1000.0;
constexpr int64_t kMostWholeNotes = 100000;
constexpr size_t kMostBarCuts = 200000;

// ---- where notes may start and end ------------------------------------------------------

struct Snapper {
  Grid grid;
  uint64_t whole = 1;  // ticks per whole note
  NoteUnits units;

  NoteTime Snap(uint64_t tick) const {
    const double x = static_cast<double>(tick) / static_cast<double>(whole);
    const int64_t n = grid.noteValue;
    const int64_t plain = std::llround(x * n);
    if (!grid.triplets) return units.Of(plain, n);
    const int64_t triplet = 2 * std::llround(x * 1.5 * n);
    return std::abs(Quotient(triplet, 3 * n) - x) < std::abs(Quotient(plain, n) - x) ? units.Of(triplet, 3 * n)
                                                                                     : units.Of(plain, n);
  }
};

// ---- the song text ---------------------------------------------------------------------------

// Writes the song text through a pointer: the string grows a step ahead of the writing and is
// cut to what was written at the end.
class TextWriter {
 public:
  explicit TextWriter(std::string& out) : out_(out), used_(out.size()) {}
  ~TextWriter() { out_.resize(used_); }
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Room for `n` characters at the end of the text.
  char* Room(size_t n) {
    if (out_.size() - used_ < n) out_.resize(used_ + std::max(n, kStep));
    return out_.data() + used_;
  }
  void Done(const char* end) { used_ = static_cast<size_t>(end - out_.data()); }
  void Line(std::string_view line) {
    char* w = std::copy(line.begin(), line.end(), Room(line.size() + 2));
    *w++ = '\r';
    *w++ = '\n';
    Done(w);
  }

 private:
  static constexpr size_t kStep = 64 * 1024;
  std::string& out_;
  size_t used_;
};

// ---- one song voice -------------------------------------------------------------------------

// A stable sort by `less`, which orders by the notes' starts first. A track's notes come in the
// order of their ticks, so mostly only the notes struck together need putting in order.
template <typename Less>
void SortByStart(std::vector<const ScoreNote*>& notes, Less less) {
  if (!std::is_sorted(notes.begin(), notes.end(),
                      [](const ScoreNote* a, const ScoreNote* b) { return a->start < b->start; })) {
    std::stable_sort(notes.begin(), notes.end(), less);
    return;
  }
  for (auto run = notes.begin(); run != notes.end();) {
    auto end = run + 1;
    while (end != notes.end() && (*end)->start == (*run)->start) ++end;
    if (end - run > 16) {
      std::stable_sort(run, end, less);
    } else {
      for (auto i = run + 1; i < end; ++i)  // insertion, which keeps equal notes in order
        for (auto j = i; j != run && less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
    }
    run = end;
  }
}

struct Piece {
  NoteTime start = 0;
  NoteTime length = 0;
  NoteValue value;
  int16_t pitch = -1;  // -1 a rest
  bool noteFirst = true;
  bool noteLast = true;
};

struct SongVoice {
  std::vector<Piece> pieces;
  int64_t nextTime = 0;
  bool started = false;
};

// The moment of the next song line, the earliest piece not written, and the voices that start
// a piece there after one of theirs: the line starts at the mean end of those.
struct NextLine {
  NoteTime at = INT64_MAX;
  int64_t sum = 0;
  int voices = 0;
  void Add(NoteTime start, const SongVoice& voice) {
    if (start < at) *this = {start, 0, 0};
    if (start == at && voice.started) sum += voice.nextTime, ++voices;
  }
  int64_t StartMs() const {
    return voices == 0 ? 0 : static_cast<int64_t>(tz::RoundHalfEven(static_cast<double>(sum) / voices));
  }
};

class Converter {
 public:
  Converter(const SmfFile& file, const MidiImportOptions& options, const std::string& fallbackTitle)
      : file_(file), options_(options), fallbackTitle_(fallbackTitle) {}

  MidiConversion Run() {
    const Division division = ReadDivision(file_.division);
    ticksPerQuarter_ = division.ticksPerQuarter;
    whole_ = 4 * static_cast<uint64_t>(ticksPerQuarter_);
    wholeTicks_ = static_cast<int64_t>(whole_);
    units_ = NoteUnits(whole_);
    values_.emplace(units_);
    songClock_ = SongClock(units_);
    score_ = CollectScore(file_, options_.song, division);
    for (const auto& n : file_.notes) out_.messages.push_back(n);
    for (const auto& n : score_.messages) out_.messages.push_back(n);
    out_.title = score_.title.empty() ? fallbackTitle_ : score_.title;
    fileClock_.emplace(score_.tempos, ticksPerQuarter_);
    ChooseGrid();
    Place();
    Voices();
    Directives();
    Write();
    return std::move(out_);
  }

 private:
  // ---- the grid ------------------------------------------------------------------------

  double MoveMs(uint64_t tick, NoteTime to) const {
    return std::abs(fileClock_->MsAt(static_cast<double>(tick)) - fileClock_->MsAt(units_.Wholes(to) * whole_));
  }

  NoteTime OriginAt() const { return units_.AtTick(origin_); }
  // A notation program starts every note on the grid of 32nds and 16th triplets; some (abc2midi)
  // start each note a tick late. A note's start or end near the grid is taken to its grid
  // point (At), any other one (a quintuplet, a sequencer's short gate) stays on its own tick.
  struct GridPoint {
    double at96 = 0;  // in 96ths of a whole note from the origin
    bool near = false;
    int64_t whole96 = 0;  // at96 as a whole number, when near
  };
  // The nearest point of the 32nd and 16th-triplet grid to a tick from the origin on.
  GridPoint NearestGridPoint(uint64_t tick) const {
    const uint64_t from = tick - origin_;
    // Ticks and ticks per whole note are far below 2^63: as signed numbers they convert in one step.
    const double x = static_cast<double>(static_cast<int64_t>(from)) * 96.0 / static_cast<double>(wholeTicks_);
    // Most ticks of a notation program's file are grid points: a whole number of 96ths that is
    // even or a multiple of 3 is the point the rounding below finds, found without rounding.
    if (from < (uint64_t{1} << 46)) {
      const auto k = static_cast<int64_t>(x);
      if (static_cast<double>(k) == x && (k % 2 == 0 || k % 3 == 0)) return {x, true, k};
    }
    const double by32 = std::round(x / 3) * 3, by48 = std::round(x / 2) * 2;
    const double point = std::abs(by32 - x) <= std::abs(by48 - x) ? by32 : by48;
    const bool near = std::abs(point - x) * static_cast<double>(whole_) / 96.0 <= nearTicks_ + 1e-9;
    return {point, near, near ? std::llround(point) : 0};
  }
  // Whether a tick from the origin on is a grid point itself (as most ticks of a notation
  // program's file are): a whole number of 96ths that is even or a multiple of 3.
  bool OnGridPoint(uint64_t tick) const {
    const uint64_t from = tick - origin_;
    if (from >= (uint64_t{1} << 46)) return false;
    const uint64_t by96 = from * 96;
    if (by96 % whole_ != 0) return false;
    const uint64_t k = by96 / whole_;
    return k % 2 == 0 || k % 3 == 0;
  }
  bool NearGrid(uint64_t tick) const { return tick >= origin_ && (OnGridPoint(tick) || NearestGridPoint(tick).near); }
  size_t NearCount() const {
    size_t near = 0;
    for (const auto& n : score_.notes) near += NearGrid(n.on);
    return near;
  }

  // A notation program's file with tuplets the grid does not hold still puts its notes at a few
  // places in the beat; a person's playing puts them anywhere.
  bool FewPlacesInTheBeat() const {
    std::map<uint64_t, size_t> places;
    for (const auto& n : score_.notes)
      if (n.on >= origin_) ++places[(n.on - origin_) % static_cast<uint64_t>(ticksPerQuarter_)];
    std::vector<size_t> counts;
    for (const auto& [place, count] : places) counts.push_back(count);
    std::sort(counts.rbegin(), counts.rend());
    size_t all = 0;
    for (size_t c : counts) all += c;
    // How many places hold 95 % of the onsets: few, and few for so many notes.
    size_t covered = 0, used = 0;
    while (used < counts.size() && covered * 100 < all * 95) covered += counts[used++];
    return all > 0 && used <= 24 && used * 4 <= all;
  }

  // Whether a played file's onset lies about as close to grid g as to the finest grid.
  bool Explains(const Grid& g, uint64_t tick) const {
    auto snap = [&](const Grid& grid) {
      return tick >= origin_ ? OriginAt() + Snapper{grid, whole_, units_}.Snap(tick - origin_) : units_.AtTick(tick);
    };
    return MoveMs(tick, snap(g)) <= MoveMs(tick, snap({32, true})) + 10.0;
  }

  void ChooseGrid() {
    if (options_.gridChoice == GridChoice::Exact) return;
    if (options_.gridChoice == GridChoice::Given) {
      grid_ = options_.grid;
      return;
    }
    // Near means within a tick, when a tick is not longer than about a millisecond.
    const double tickMs = fileClock_->MsAt(static_cast<double>(ticksPerQuarter_)) / ticksPerQuarter_;
    nearTicks_ = std::floor(1.1 / std::max(tickMs, 1e-6));
    // The grid runs from the start of the file, or from the first note (a recording that began
    // before the music, as ours do 200 ms before theirs).
    size_t near = NearCount();
    if (!score_.notes.empty()) {
      uint64_t first = UINT64_MAX;
      for (const auto& n : score_.notes) first = std::min(first, n.on);
      origin_ = first;
      const size_t fromFirst = first == 0 ? near : NearCount();
      if (fromFirst > near) near = fromFirst;
      else origin_ = 0;
    }
    if (score_.notes.empty() || near * 10 >= score_.notes.size() * 9 || FewPlacesInTheBeat()) {
      snapNear_ = true;
      return;
    }
    // Played: the coarsest grid on which nearly every onset lies about as close as on the finest.
    static const Grid kGrids[] = {{8, false}, {8, true}, {16, false}, {16, true}, {32, false}, {32, true}};
    grid_ = kGrids[5];
    for (const Grid& g : kGrids) {
      size_t explained = 0;
      for (const auto& n : score_.notes) explained += Explains(g, n.on);
      if (explained * 100 >= score_.notes.size() * 98) {
        grid_ = g;
        break;
      }
    }
  }

  NoteTime At(uint64_t tick) const {
    if (snapNear_ && tick >= origin_) {
      if (OnGridPoint(tick)) return units_.AtTick(tick);  // the grid point's moment is the tick's
      if (const GridPoint p = NearestGridPoint(tick); p.near) {
        const NoteTime at = units_.Of(p.whole96, 96);
        return origin_ == 0 ? at : OriginAt() + at;
      }
      return units_.AtTick(tick);
    }
    return AtOffTheNearGrid(tick);
  }
  NoteTime AtOffTheNearGrid(uint64_t tick) const {
    if (grid_ && tick >= origin_) return OriginAt() + Snapper{*grid_, whole_, units_}.Snap(tick - origin_);
    return units_.AtTick(tick);
  }

  // Every note gets its moments in whole notes; moved notes are measured.
  void Place() {
    double sum = 0, largest = 0;
    size_t count = 0;
    const NoteTime step =
        units_.Of(1, grid_ ? grid_->noteValue * (grid_->triplets ? 3 : 1) / (grid_->triplets ? 2 : 1) : 64);
    size_t zero = 0;
    for (auto& n : score_.notes) {
      n.start = At(n.on);
      n.end = At(n.off);
      if (n.end <= n.start) {
        if (!grid_ && n.off > n.on) n.end = units_.AtTick(n.off);
        else {
          n.end = n.start + step;
          if (n.off == n.on) ++zero;
        }
      }
      if (grid_) {
        for (double m : {MoveMs(n.on, n.start), MoveMs(n.off, n.end)}) {
          sum += m;
          largest = std::max(largest, m);
          ++count;
        }
      }
    }
    if (zero > 0)
      out_.messages.push_back(std::to_string(zero) + " note" + (zero == 1 ? "" : "s") + " of no length" +
                              (zero == 1 ? " was" : " were") + " given the length of a " +
                              (grid_ ? grid_->Text() : "1/64") + " note");
    if (grid_) {
      out_.quantised = true;
      out_.grid = *grid_;
      out_.largestMoveMs = largest;
      out_.meanMoveMs = count ? sum / count : 0;
    }
  }

  // ---- song voices ------------------------------------------------------------------------

  struct Segment {
    NoteTime start = 0, end = 0;
    int pitch = -1;
  };

  // Notes of one group, each in the first lane that is free when it starts: as many lanes as
  // the group sounds notes at once, the top line of a chord in the first.
  static std::vector<std::vector<Segment>> Lanes(std::vector<const ScoreNote*> notes) {
    SortByStart(notes, [](const ScoreNote* a, const ScoreNote* b) {
      if (a->start != b->start) return a->start < b->start;
      return a->pitch > b->pitch;
    });
    // Each note's lane first, then the lanes, each made at its size.
    std::vector<NoteTime> laneEnds;
    std::vector<size_t> laneSizes;
    std::vector<uint32_t> laneOf(notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
      size_t l = 0;
      while (l < laneEnds.size() && laneEnds[l] > notes[i]->start) ++l;
      if (l == laneEnds.size()) laneEnds.push_back(0), laneSizes.push_back(0);
      laneEnds[l] = notes[i]->end;
      ++laneSizes[l];
      laneOf[i] = static_cast<uint32_t>(l);
    }
    std::vector<std::vector<Segment>> lanes(laneEnds.size());
    for (size_t l = 0; l < lanes.size(); ++l) lanes[l].reserve(laneSizes[l]);
    for (size_t i = 0; i < notes.size(); ++i)
      lanes[laneOf[i]].push_back({notes[i]->start, notes[i]->end, notes[i]->pitch});
    return lanes;
  }

  // Percussion strikes rather than holds: each drum lasts to the next strike of its lane or of
  // the same drum. Drums struck together go to as many lanes as the most struck at once, at
  // most `most` (the loudest stay); a drum goes back to the lane it played in last when it can.
  struct DrumLanes {
    std::vector<std::vector<Segment>> lanes;
    size_t twice = 0;    // the same drum struck twice at one moment
    size_t tooMany = 0;  // struck together beyond `most` lanes
  };
  static DrumLanes PercussionLanes(std::vector<const ScoreNote*> notes, size_t most) {
    std::stable_sort(notes.begin(), notes.end(), [](const ScoreNote* a, const ScoreNote* b) {
      if (a->start != b->start) return a->start < b->start;
      if (a->velocity != b->velocity) return a->velocity > b->velocity;
      return a->pitch < b->pitch;
    });
    DrumLanes out;
    std::vector<std::vector<Segment>>& lanes = out.lanes;
    std::map<int, std::pair<size_t, size_t>> lastOf;  // drum -> its last segment: lane, index
    std::vector<const ScoreNote*> strike;
    std::vector<int> laneOf;
    size_t& twice = out.twice;
    size_t& tooMany = out.tooMany;
    for (size_t i = 0, j = 0; i < notes.size(); i = j) {
      strike.clear();
      for (j = i; j < notes.size() && notes[j]->start == notes[i]->start; ++j) {
        const bool again =
            std::any_of(strike.begin(), strike.end(), [&](const ScoreNote* n) { return n->pitch == notes[j]->pitch; });
        if (again) ++twice;
        else strike.push_back(notes[j]);
      }
      if (strike.size() > most) {
        tooMany += strike.size() - most;
        strike.resize(most);
      }
      while (lanes.size() < strike.size()) lanes.emplace_back();
      // A drum goes to a lane that is silent by now, its own last lane first; only when every
      // lane still sounds is one cut short (its own lane first).
      std::vector<bool> used(lanes.size(), false);
      laneOf.assign(strike.size(), -1);
      const auto at = strike.front()->start;
      const auto silent = [&](size_t l) { return lanes[l].empty() || lanes[l].back().end <= at; };
      const auto take = [&](size_t k, size_t l) {
        laneOf[k] = static_cast<int>(l);
        used[l] = true;
      };
      for (const bool mustBeSilent : {true, false}) {
        for (size_t k = 0; k < strike.size(); ++k) {
          const auto last = lastOf.find(strike[k]->pitch);
          if (laneOf[k] < 0 && last != lastOf.end() && !used[last->second.first] &&
              (!mustBeSilent || silent(last->second.first)))
            take(k, last->second.first);
        }
        for (size_t k = 0; k < strike.size(); ++k)
          for (size_t l = 0; laneOf[k] < 0 && l < lanes.size(); ++l)
            if (!used[l] && (!mustBeSilent || silent(l))) take(k, l);
      }
      for (size_t k = 0; k < strike.size(); ++k) {
        const ScoreNote& n = *strike[k];
        std::vector<Segment>& lane = lanes[static_cast<size_t>(laneOf[k])];
        if (!lane.empty() && lane.back().end > n.start) lane.back().end = n.start;
        if (const auto last = lastOf.find(n.pitch); last != lastOf.end()) {
          Segment& before = lanes[last->second.first][last->second.second];
          if (before.end > n.start) before.end = n.start;
        }
        lane.push_back({n.start, n.end, n.pitch});
        lastOf[n.pitch] = {static_cast<size_t>(laneOf[k]), lane.size() - 1};
      }
    }
    return out;
  }

  // Drums of several drum voices sound on to the next strike of their voice (or of the same
  // drum): their own short ends leave rests of many odd lengths that whole milliseconds do not
  // hold exactly, and the lines of every voice would start off time by them. On channel 10 a
  // drum's length is seldom heard.
  static void HoldToNextStrike(std::vector<std::vector<Segment>>& lanes) {
    if (lanes.size() < 2) return;
    std::map<int, std::vector<NoteTime>> strikes;  // each drum's starts, in order
    for (const auto& lane : lanes)
      for (const auto& seg : lane) strikes[seg.pitch].push_back(seg.start);
    for (auto& [pitch, starts] : strikes) std::sort(starts.begin(), starts.end());
    for (auto& lane : lanes)
      for (size_t i = 0; i + 1 < lane.size(); ++i) {
        const std::vector<NoteTime>& same = strikes[lane[i].pitch];
        const auto next = std::upper_bound(same.begin(), same.end(), lane[i].start);
        const NoteTime until = next == same.end() ? lane[i + 1].start : std::min(lane[i + 1].start, *next);
        if (lane[i].end < until) lane[i].end = until;
      }
  }

  void ReportDrums(const DrumLanes& drums) {
    if (drums.twice > 0)
      out_.messages.push_back(std::to_string(drums.twice) + " percussion note" +
                              (drums.twice == 1 ? " was" : "s were") +
                              " left out: the same drum struck twice at one moment sounds once");
    if (drums.tooMany > 0)
      out_.messages.push_back(std::to_string(drums.tooMany) + " percussion note" +
                              (drums.tooMany == 1 ? " was" : "s were") +
                              " left out: struck together with more drums than the song had voices left for");
  }

  void Voices() {
    std::vector<std::vector<const ScoreNote*>> byGroup(score_.groups.size());
    std::vector<const ScoreNote*> percussion;
    size_t low = 0, late = 0;
    // Time only grows with the ticks: when the last end is within the limit, every end is.
    uint64_t lastOff = 0;
    std::vector<size_t> groupSizes(score_.groups.size());
    for (const auto& n : score_.notes) {
      lastOff = std::max(lastOff, n.off);
      ++groupSizes[n.group];
    }
    for (size_t g = 0; g < byGroup.size(); ++g) byGroup[g].reserve(groupSizes[g]);
    const bool someLate = fileClock_->MsAt(static_cast<double>(lastOff)) > kLongestSongMs;
    for (const auto& n : score_.notes) {
      if (n.pitch < 12) {
        ++low;
        continue;
      }
      // A song plays in whole milliseconds of 32 bits; a file's notes hours apart are damage.
      if ((someLate && fileClock_->MsAt(static_cast<double>(n.off)) > kLongestSongMs) ||
          n.end > units_.Of(kMostWholeNotes, 1)) {
        ++late;
        continue;
      }
      if (score_.groups[n.group].channel == kPercussionChannel) percussion.push_back(&n);
      else byGroup[n.group].push_back(&n);
    }
    if (low > 0)
      out_.messages.push_back(std::to_string(low) + " note" + (low == 1 ? "" : "s") + " below C0 (MIDI note 12)" +
                              (low == 1 ? " was" : " were") + " left out: a song writes octaves 0 to 9");
    if (late > 0)
      out_.messages.push_back(std::to_string(late) + " note" + (late == 1 ? "" : "s") +
                              " ending more than six hours into the file" + (late == 1 ? " was" : " were") +
                              " left out");
    if (!percussion.empty() && !options_.keepPercussion) {
      out_.messages.push_back(std::to_string(percussion.size()) + " percussion note" +
                              (percussion.size() == 1 ? " was" : "s were") +
                              " left out, as asked: the drums of "
                              "channel 10");
      percussion.clear();
    }
    // Every line of the tunes, group by group; the first 15 get voices.
    std::vector<std::pair<size_t, std::vector<Segment>>> tunes;
    for (size_t group = 0; group < byGroup.size(); ++group) {
      if (byGroup[group].empty()) continue;
      for (auto& lane : Lanes(std::move(byGroup[group]))) tunes.emplace_back(group, std::move(lane));
    }
    std::vector<bool> kept(tunes.size(), false);
    size_t keptTunes = std::min<size_t>(tunes.size(), kMostVoices - 1);
    std::fill_n(kept.begin(), keptTunes, true);
    DrumLanes drums;
    if (!percussion.empty()) {
      // Voice 10 holds the drums; drums struck together take the voices the tunes leave, or the
      // voice of the tune line with the fewest notes when they hold more.
      drums = PercussionLanes(percussion, kMostVoices);
      size_t drumLanes = 1;
      for (; drumLanes < drums.lanes.size(); ++drumLanes) {
        if (keptTunes + drumLanes < static_cast<size_t>(kMostVoices)) continue;
        size_t weakest = tunes.size();
        for (size_t i = 0; i < tunes.size(); ++i)
          if (kept[i] && (weakest == tunes.size() || tunes[i].second.size() <= tunes[weakest].second.size()))
            weakest = i;
        if (weakest == tunes.size() || tunes[weakest].second.size() >= drums.lanes[drumLanes].size()) break;
        kept[weakest] = false;
        --keptTunes;
      }
      if (drumLanes < drums.lanes.size()) drums = PercussionLanes(std::move(percussion), drumLanes);
      HoldToNextStrike(drums.lanes);
      ReportDrums(drums);
    }
    // Voices 1 to 9 and 11 to 16 for the tunes; voice 10 plays on the percussion channel.
    std::vector<int> free;
    for (int v = 1; v <= kMostVoices; ++v)
      if (v != kPercussionVoice) free.push_back(v);
    size_t next = 0, leftOut = 0;
    voiceOfGroup_.assign(score_.groups.size(), {});
    for (size_t i = 0; i < tunes.size(); ++i) {
      if (!kept[i]) {
        leftOut += tunes[i].second.size();
        continue;
      }
      const int v = free[next++];
      voiceOfGroup_[tunes[i].first].push_back(v);
      lanes_[v] = std::move(tunes[i].second);
    }
    if (leftOut > 0)
      out_.messages.push_back(std::to_string(leftOut) + (leftOut == 1 ? " note was" : " notes were") +
                              " left out: a song holds at most 16 voices, voice 10 and any more the drums need "
                              "among them");
    if (!drums.lanes.empty()) {
      // Voice 10, then the voices the tunes left free, above 10 first.
      std::vector<int> drumVoices{kPercussionVoice};
      for (int v = kPercussionVoice + 1; v <= kMostVoices; ++v)
        if (!lanes_.count(v)) drumVoices.push_back(v);
      for (int v = 1; v < kPercussionVoice; ++v)
        if (!lanes_.count(v)) drumVoices.push_back(v);
      for (size_t l = 0; l < drums.lanes.size(); ++l) {
        lanes_[drumVoices[l]] = std::move(drums.lanes[l]);
        percussionVoices_.push_back(drumVoices[l]);
      }
      std::sort(percussionVoices_.begin(), percussionVoices_.end());
      // All of them play on channel 10: the group's instrument and controllers go there once.
      for (size_t g = 0; g < score_.groups.size(); ++g)
        if (score_.groups[g].channel == kPercussionChannel) voiceOfGroup_[g].push_back(kPercussionVoice);
    }
    voiceCount_ = 1;
    for (const auto& [v, lane] : lanes_) voiceCount_ = std::max(voiceCount_, v);
    for (const auto& [v, lane] : lanes_)
      for (const auto& s : lane) end_ = std::max(end_, s.end);
  }

  // ---- directives ---------------------------------------------------------------------------

  struct Directive {
    NoteTime at = 0;
    int order = 0;  // tempo, time, key, marks, instruments
    std::string text;
    std::optional<SongTempo> tempo;
  };

  static std::string KeyName(int sf, bool minor) {
    static const char* major[15] = {"Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#"};
    static const char* minorNames[15] = {"Ab", "Eb", "Bb", "F",  "C",  "G",  "D", "A",
                                         "E",  "B",  "F#", "C#", "G#", "D#", "A#"};
    const int i = std::clamp(sf, -7, 7) + 7;
    return minor ? std::string(minorNames[i]) + "m" : std::string(major[i]);
  }

  NoteTime Clamp(NoteTime at) const { return at > end_ ? end_ : at; }

  void Directives() {
    // Tempo: each change at its moment, its song tempo chosen for the stretch it lasts.
    std::vector<std::pair<NoteTime, uint32_t>> tempos;
    for (const auto& [tick, us] : score_.tempos) {
      const NoteTime at = Clamp(At(tick));
      if (!tempos.empty() && tempos.back().first == at) tempos.back().second = us;
      else tempos.emplace_back(at, us);
    }
    if (tempos.empty() || tempos.front().first != 0) tempos.insert(tempos.begin(), {0, 500000});
    size_t records = 0;
    for (size_t i = 0; i < tempos.size(); ++i) {
      const NoteTime until = i + 1 < tempos.size() ? tempos[i + 1].first : end_;
      const double lengthMs = units_.Wholes(until - tempos[i].first) * 4 * tempos[i].second / 1000.0;
      const SongTempo t = ChooseSongTempo(tempos[i].second, lengthMs);
      if (i == 0) headerTempo_ = t;
      if (i > 0 && t.beat == lastTempo_.beat && t.pace == lastTempo_.pace) continue;
      if (records >= kMostRecords) {
        ++droppedRecords_;
        continue;
      }
      lastTempo_ = t;
      ++records;
      directives_.push_back({tempos[i].first, 0, "[Tempo=" + t.Text() + "]", t});
      songClock_.Add(tempos[i].first, t);
    }
    for (const auto& s : score_.times) {
      const NoteTime at = Clamp(At(s.tick));
      if (records++ >= kMostRecords) ++droppedRecords_;
      else
        directives_.push_back(
            {at, 1, "[Time " + std::to_string(s.numerator) + "/" + std::to_string(s.denominator) + "]", std::nullopt});
      if (at == 0) beatsPerMeasure_ = s.numerator;
      bars_.push_back({at, units_.Of(s.numerator, s.denominator)});
    }
    for (const auto& k : score_.keys) {
      if (records++ >= kMostRecords) ++droppedRecords_;
      else directives_.push_back({Clamp(At(k.tick)), 2, "[Key sig=" + KeyName(k.sharps, k.minor) + "]", std::nullopt});
    }
    for (const auto& k : score_.keyTexts) {
      if (records++ >= kMostRecords) ++droppedRecords_;
      else directives_.push_back({Clamp(At(k.tick)), 2, "[Key sig=" + k.text + "]", std::nullopt});
    }
    for (const auto& m : score_.markers) {
      if (records++ >= kMostRecords) ++droppedRecords_;
      else directives_.push_back({Clamp(At(m.tick)), 3, "[Score mark " + m.text + "]", std::nullopt});
    }
    if (droppedRecords_ > 0)
      out_.messages.push_back(std::to_string(droppedRecords_) +
                              " tempo, time, key or marker events were left out: a song plays at most " +
                              std::to_string(kMostRecords) + " of them");
    for (size_t g = 0; g < score_.groups.size(); ++g) {
      for (const auto& c : score_.groups[g].settings) {
        const NoteTime at = c.beforeNotes ? 0 : Clamp(At(c.tick));
        for (int v : voiceOfGroup_[g])
          directives_.push_back({at, 4,
                                 "[Midi " + std::to_string(c.status + v - 1) + " " + std::to_string(c.data1) + " " +
                                     std::to_string(c.data2) + "]",
                                 std::nullopt});
      }
    }
    std::stable_sort(directives_.begin(), directives_.end(), [](const Directive& a, const Directive& b) {
      if (a.at != b.at) return a.at < b.at;
      return a.order < b.order;
    });
    // Tracks of a format 1 file often repeat the time and key signatures: each is written once.
    directives_.erase(
        std::unique(directives_.begin(), directives_.end(),
                    [](const Directive& a, const Directive& b) { return a.at == b.at && a.text == b.text; }),
        directives_.end());
  }

  // ---- cutting the voices into pieces -----------------------------------------------------------

  // The moments where every voice is cut: tempo changes (a piece plays at one tempo) and bar lines.
  std::vector<NoteTime> CutsForAll() const {
    std::vector<NoteTime> cuts;
    for (const auto& d : directives_)
      if (d.tempo) cuts.push_back(d.at);
    std::vector<std::pair<NoteTime, NoteTime>> bars = bars_;
    if (bars.empty() || bars.front().first != 0) bars.insert(bars.begin(), {0, units_.perWhole});
    for (size_t i = 0; i < bars.size(); ++i) {
      const NoteTime until = i + 1 < bars.size() ? bars[i + 1].first : end_;
      if (bars[i].second <= 0) continue;
      // Bar lines tie the notes across them; a song of tiny bars keeps the notes whole beyond a limit.
      for (NoteTime at = bars[i].first; at < until && cuts.size() < kMostBarCuts; at += bars[i].second)
        cuts.push_back(at);
      if (i + 1 < bars.size()) cuts.push_back(until);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
  }

  // A voice's notes and the rests between them, from the start to the end of the song.
  std::vector<Segment> Filled(const std::vector<Segment>& lane) const {
    std::vector<Segment> out;
    out.reserve(lane.size() * 2 + 1);
    NoteTime at = 0;
    for (const auto& s : lane) {
      if (s.start > at) out.push_back({at, s.start, -1});
      out.push_back(s);
      at = s.end;
    }
    if (at < end_) out.push_back({at, end_, -1});
    return out;
  }

  // Adds the written values of one segment; false when it is too short for any (under 1/999 of
  // a whole note): its time then goes to the piece before.
  bool AddPieces(SongVoice& voice, const Segment& s, bool first, bool last) {
    const NoteTime whole = s.end - s.start;
    const TiedValues& tied = values_->Tied(whole);
    if (!tied.exact) ++inexact_;
    if (tied.count == 0) {
      if (!voice.pieces.empty()) voice.pieces.back().length += whole;
      return false;
    }
    // Each value but the last has its own length; the last takes the rest, to end on the segment's end.
    NoteTime at = s.start;
    const auto pitch = static_cast<int16_t>(s.pitch);
    const size_t lastValue = tied.count - 1;
    for (size_t j = 0; j < lastValue; ++j) {
      voice.pieces.push_back({at, tied.lengths[j], tied.values[j], pitch, first && j == 0, false});
      at += tied.lengths[j];
    }
    const NoteTime rest = lastValue == 0 ? whole : s.end - at;
    voice.pieces.push_back({at, rest, tied.values[lastValue], pitch, first && lastValue == 0, last});
    return true;
  }

  void BuildPieces() {
    const std::vector<NoteTime> cuts = CutsForAll();
    // Directives other than tempo need some voice to start a piece at their moment.
    std::vector<NoteTime> marks;
    for (const auto& d : directives_)
      if (!d.tempo && d.at > 0 && d.at < end_) marks.push_back(d.at);
    if (marks.empty()) {
      // No mark needs a piece of its own: each voice's notes and the rests between them are cut
      // as they come, without a copy of the voice with its rests.
      voices_.assign(static_cast<size_t>(voiceCount_) + 1, {});
      for (const auto& [v, lane] : lanes_) {
        voices_[static_cast<size_t>(v)].pieces.reserve(lane.size() * 4 + 1);
        VoiceCutter cutter{static_cast<size_t>(v), cuts, cuts.begin()};
        NoteTime at = 0;
        for (const auto& s : lane) {
          if (s.start > at) Cut(cutter, {at, s.start, -1});
          Cut(cutter, s);
          at = s.end;
        }
        if (at < end_) Cut(cutter, {at, end_, -1});
      }
      return;
    }
    std::vector<std::vector<Segment>> filled(static_cast<size_t>(voiceCount_) + 1);
    for (auto& [v, lane] : lanes_) filled[static_cast<size_t>(v)] = Filled(lane);
    for (const NoteTime m : marks) {
      if (std::binary_search(cuts.begin(), cuts.end(), m)) continue;
      bool boundary = false;
      for (const auto& f : filled)
        for (const auto& s : f) boundary = boundary || s.start == m;
      if (boundary) continue;
      for (auto& f : filled) {
        auto it = std::find_if(f.begin(), f.end(), [&](const Segment& s) { return s.start < m && m < s.end; });
        if (it == f.end()) continue;
        Segment tail = *it;
        tail.start = m;
        it->end = m;
        tieAt_.insert({&f - filled.data(), m});
        f.insert(it + 1, tail);
        break;
      }
    }
    voices_.assign(static_cast<size_t>(voiceCount_) + 1, {});
    for (size_t v = 1; v < filled.size(); ++v) {
      voices_[v].pieces.reserve(filled[v].size() * 2);
      VoiceCutter cutter{v, cuts, cuts.begin()};
      for (const auto& s : filled[v]) Cut(cutter, s);
    }
  }

  // Where one voice's segments are being cut: they come in order.
  struct VoiceCutter {
    size_t voice;
    const std::vector<NoteTime>& cuts;
    std::vector<NoteTime>::const_iterator next;  // the first cut after the segment's start
    bool startPending = false;                   // a note whose first piece could not be written
  };

  // Cuts a segment at every tempo change and bar line inside it; a note's pieces are tied.
  void Cut(VoiceCutter& c, const Segment& s) {
    const size_t v = c.voice;
    const std::vector<NoteTime>& cuts = c.cuts;
    if (c.next != cuts.begin() && *(c.next - 1) > s.start) c.next = cuts.begin();
    while (c.next != cuts.end() && *c.next <= s.start) ++c.next;
    const bool tiedIn = !tieAt_.empty() && tieAt_.count({v, s.start}) > 0;
    const bool tiedOut = !tieAt_.empty() && tieAt_.count({v, s.end}) > 0;
    if (!tiedIn) c.startPending = false;
    auto cut = c.next;
    NoteTime from = s.start;
    for (bool lastPart = false; !lastPart;) {
      lastPart = cut == cuts.end() || *cut >= s.end;
      const NoteTime to = lastPart ? s.end : *cut++;
      const bool first = (from == s.start && !tiedIn) || c.startPending;
      const bool last = lastPart && !tiedOut;
      SongVoice& voice = voices_[v];
      const bool added = AddPieces(voice, {from, to, s.pitch}, first, last);
      from = to;
      if (added) {
        c.startPending = false;
      } else {
        // A piece too short to write: the note begins with its next piece, or ends with the
        // one before.
        c.startPending = first && !last;
        if (first && last && s.pitch >= 0) ++tooShort_;  // no piece of the note was written
        if (last && !first && !voice.pieces.empty() && voice.pieces.back().pitch == s.pitch)
          voice.pieces.back().noteLast = true;
      }
    }
  }

  // ---- writing -----------------------------------------------------------------------------------

  // A piece whose written value would end it more than a millisecond off the file's time is
  // written as two tied values that together end it on time.
  bool SplitForTime(Piece& p, int64_t start, PlayedMsTable& played, Piece& rest) const {
    const double end = songClock_.MsAt(p.start + p.length);
    for (const WrittenValues::Candidate* c = values_->Shorter(p.length); c != values_->CandidatesEnd(); ++c) {
      const WrittenValues::Candidate& a = *c;
      const NoteTime b = p.length - a.length;
      const std::optional<NoteValue> bValue = values_->Single(b);
      if (!bValue) continue;
      const int64_t mid = start + played.Of(a.value);
      if (std::abs(static_cast<double>(mid) - songClock_.MsAt(p.start + a.length)) > kSlackMs) continue;
      if (std::abs(static_cast<double>(mid + played.Of(*bValue)) - end) > 0.5 + 1e-9) continue;
      rest = p;
      rest.start = p.start + a.length;
      rest.length = b;
      rest.value = *bValue;
      rest.noteFirst = false;
      p.length = a.length;
      p.value = a.value;
      p.noteLast = false;
      return true;
    }
    return false;
  }
  // How far a piece may end from the file's time: what the player's whole milliseconds allow.
  static constexpr double kSlackMs = 1.0 + 1e-9;
  static constexpr NoteTime kNever = INT64_MAX;

  void Write() {
    BuildPieces();
    std::string& out = out_.hdsText;
    out.reserve(score_.notes.size() * 24 + 1024);
    TextWriter text(out);
    auto line = [&text](std::string_view l) { text.Line(l); };  // a line of the header
    line("NAME=" + out_.title);
    line("; Imported from a MIDI file of format " + std::to_string(file_.format) + " with " +
         std::to_string(file_.tracks.size()) + " track" + (file_.tracks.size() == 1 ? "" : "s"));
    line("BEATS PER MEASURE=" + std::to_string(beatsPerMeasure_));
    line("SINGLE BEAT NOTE=" + std::to_string(headerTempo_.beat));
    line("PACE=" + std::to_string(headerTempo_.pace));
    line("POLYDUR=TRUE");
    line("POLYPHONY=" + std::to_string(voiceCount_));
    if (percussionVoices_.size() > 1) {
      std::string list;
      for (int v : percussionVoices_) list += (list.empty() ? "" : ",") + std::to_string(v);
      line("PERCUSSION VOICES=" + list);
    }
    line("[NOTES]");
    const bool flat = !score_.keys.empty() && score_.keys.front().sharps < 0;
    struct PitchText {
      std::array<char, 8> text{};
      size_t size = 0;
    };
    std::array<PitchText, 128> pitches;
    for (int p = 0; p < 128; ++p) {
      const std::string token = song::PitchToken(p, flat);  // at most "C#+++++"
      PitchText& pitch = pitches[static_cast<size_t>(p)];
      pitch.size = std::min(token.size(), pitch.text.size());
      std::copy_n(token.begin(), pitch.size, pitch.text.begin());
    }
    // A field is at most "Sb", a value ("T64", "999", "64..") and a pitch, and its '/'.
    const size_t mostLine = voices_.size() * 24 + 2;
    PlayedMsTable played(song::Convert2SecsPerWholeNote(static_cast<int16_t>(headerTempo_.pace),
                                                        static_cast<int16_t>(headerTempo_.beat)));
    // Each voice's pieces not written yet.
    std::vector<Piece*> front(voices_.size()), end(voices_.size());
    NextLine coming;
    for (size_t v = 1; v < voices_.size(); ++v) {
      front[v] = voices_[v].pieces.data();
      end[v] = front[v] + voices_[v].pieces.size();
      if (front[v] != end[v]) coming.Add(front[v]->start, voices_[v]);
    }
    size_t d = 0;
    for (;;) {
      for (; d < directives_.size() && (coming.at == kNever || directives_[d].at <= coming.at); ++d) {
        text.Line(directives_[d].text);
        if (directives_[d].tempo)
          played.SetTempo(song::Convert2SecsPerWholeNote(static_cast<int16_t>(directives_[d].tempo->pace),
                                                         static_cast<int16_t>(directives_[d].tempo->beat)));
      }
      if (coming.at == kNever) break;
      const NoteTime t = coming.at;
      const int64_t start = coming.StartMs();
      coming = {};
      char* w = text.Room(mostLine);
      // Each voice's field, and a '/' after it; the line's end takes the place of the last one.
      for (size_t v = 1; v < voices_.size(); ++v) {
        SongVoice& voice = voices_[v];
        if (front[v] == end[v]) {
          *w++ = 'x', *w++ = '/';
          continue;
        }
        Piece& p = *front[v];
        if (p.start != t) {
          *w++ = 'x', *w++ = '/';
          coming.Add(p.start, voice);
          continue;
        }
        int64_t ms = played.Of(p.value);
        bool split = false;
        Piece rest;
        if (std::abs(static_cast<double>(start + ms) - songClock_.MsAt(p.start + p.length)) > kSlackMs) {
          split = SplitForTime(p, start, played, rest);
          if (split) ms = played.Of(p.value);
          else ++out_.roundingMisses;
        }
        if (p.pitch >= 0 && p.noteFirst && !p.noteLast) *w++ = 'S', *w++ = 'b';
        else if (p.pitch >= 0 && !p.noteFirst && p.noteLast) *w++ = 'S', *w++ = 'e';
        w = p.value.WriteTo(w);
        if (p.pitch >= 0) {
          const PitchText& pitch = pitches[static_cast<size_t>(p.pitch)];
          std::copy(pitch.text.begin(), pitch.text.end(), w);  // all 8: the rest is written over
          w += pitch.size;
        } else {
          *w++ = 'R';
        }
        *w++ = '/';
        voice.nextTime = start + ms;
        voice.started = true;
        // The rest of a split piece is the voice's next piece: it takes the written piece's place.
        if (split) p = rest;
        else ++front[v];
        if (front[v] != end[v]) coming.Add(front[v]->start, voice);
      }
      w[-1] = '\r';
      *w++ = '\n';
      text.Done(w);
    }
    if (score_.notes.empty()) out_.messages.push_back("the file holds no notes");
    if (tooShort_ > 0)
      out_.messages.push_back(std::to_string(tooShort_) + " note" + (tooShort_ == 1 ? " was" : "s were") +
                              " left out: too short to write (under 1/999 of a whole note), most often a key struck "
                              "again a moment later");
    if (inexact_ > 0)
      out_.messages.push_back(std::to_string(inexact_) + " note length" + (inexact_ == 1 ? "" : "s") +
                              " no note value can hold" + (inexact_ == 1 ? " was" : " were") +
                              " written as the nearest one");
    if (out_.roundingMisses > 0)
      out_.messages.push_back(std::to_string(out_.roundingMisses) + " note" + (out_.roundingMisses == 1 ? "" : "s") +
                              " may play up to a few milliseconds off: no tied values fit their time exactly");
    out_.voices = voiceCount_;
  }

  const SmfFile& file_;
  const MidiImportOptions& options_;
  const std::string& fallbackTitle_;
  MidiConversion out_;
  int ticksPerQuarter_ = 96;
  uint64_t whole_ = 384;
  int64_t wholeTicks_ = 384;  // whole_, signed
  NoteUnits units_;
  std::optional<WrittenValues> values_;
  Score score_;
  std::optional<FileClock> fileClock_;
  std::optional<Grid> grid_;
  bool snapNear_ = false;  // a file on the grid: boundaries a tick off it are taken to it
  double nearTicks_ = 0;
  uint64_t origin_ = 0;                        // where the grid starts
  std::map<int, std::vector<Segment>> lanes_;  // by song voice
  std::vector<int> percussionVoices_;          // the voices that play on channel 10, in order
  std::vector<std::vector<int>> voiceOfGroup_;
  int voiceCount_ = 1;
  NoteTime end_ = 0;
  std::vector<Directive> directives_;
  std::vector<std::pair<NoteTime, NoteTime>> bars_;  // where a time signature starts, its bar length
  SongTempo headerTempo_, lastTempo_;
  SongClock songClock_;
  int beatsPerMeasure_ = 4;
  size_t droppedRecords_ = 0;
  std::vector<SongVoice> voices_;
  std::set<std::pair<size_t, NoteTime>> tieAt_;  // a note cut at a directive goes on here
  size_t inexact_ = 0;
  size_t tooShort_ = 0;  // notes none of whose pieces could be written
};

}  // namespace

MidiConversion ConvertMidiToPolyDur(const SmfFile& file, const MidiImportOptions& options,
                                    const std::string& fallbackTitle) {
  Converter c(file, options, fallbackTitle);
  return c.Run();
}

}  // namespace smf
