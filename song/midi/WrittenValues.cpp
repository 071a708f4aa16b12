#include "song/midi/WrittenValues.h"

#include <algorithm>
#include <cmath>

#include "common/Rounding.h"

namespace smf {

namespace {

constexpr int64_t kLargestNoteValue = 999;  // 1/999 of a whole note is far below a millisecond

}  // namespace

char* NoteValue::WriteTo(char* out) const {
  if (triplet) *out++ = 'T';
  const unsigned v = value % 1000;  // 1 to 999
  if (v >= 100) *out++ = static_cast<char>('0' + v / 100);
  if (v >= 10) *out++ = static_cast<char>('0' + v / 10 % 10);
  *out++ = static_cast<char>('0' + v % 10);
  for (int i = 0; i < dots; ++i) *out++ = '.';
  return out;
}

void NoteValue::AppendTo(std::string& out) const {
  char text[8];
  out.append(text, WriteTo(text));
}

int64_t NoteValue::PlayedMs(double secsPerWholeNote) const {
  if (value == 0) return 0;
  double secs = secsPerWholeNote / value;
  if (dots == 1) secs = secs + secs * 0.5;
  else if (dots == 2) secs = secs + secs * 0.75;
  if (triplet) secs = secs * 0.666666666666667;
  return static_cast<int64_t>(tz::RoundHalfEven(1.0 * secs * 1000));
}

WrittenValues::WrittenValues(NoteUnits units) : units_(units) {
  size_t i = 0;
  for (uint16_t n = 1; n <= 64; n *= 2) {
    candidates_[i++] = {{n, 2, false}, units.Of(7, 4 * n)};
    candidates_[i++] = {{n, 1, false}, units.Of(3, 2 * n)};
    candidates_[i++] = {{n, 0, false}, units.Of(1, n)};
    candidates_[i++] = {{n, 0, true}, units.Of(2, 3 * n)};
  }
  // No two candidates have the same length, so the order is the one any sort gives.
  std::stable_sort(candidates_.begin(), candidates_.end(),
                   [](const Candidate& a, const Candidate& b) { return a.length > b.length; });
}

std::optional<NoteValue> WrittenValues::Single(NoteTime length) const {
  if (const Candidate* c = Shorter(length + 1); c != CandidatesEnd() && c->length == length) return c->value;
  // 1/n of a whole note for any n up to 999: "20", "5".
  if (length > 0 && units_.perWhole % length == 0 && units_.perWhole / length <= kLargestNoteValue)
    return NoteValue{static_cast<uint16_t>(units_.perWhole / length), 0, false};
  return std::nullopt;
}

const WrittenValues::Candidate* WrittenValues::Shorter(NoteTime length) const {
  return std::partition_point(candidates_.data(), CandidatesEnd(),
                              [length](const Candidate& c) { return c.length >= length; });
}

const TiedValues& WrittenValues::Tied(NoteTime length) {
  // A song has few lengths: most are found in the small table before the map.
  Recent& recent = recent_[static_cast<size_t>((static_cast<uint64_t>(length) * 0x9E3779B97F4A7C15u) >> 58)];
  if (recent.tied && recent.length == length) return *recent.tied;
  auto it = tied_.find(length);
  if (it == tied_.end()) it = tied_.emplace(length, Work(length)).first;
  recent = {length, &it->second};  // the map's elements stay where they are
  return it->second;
}

// The longest value that fits, then the longest that fits the rest, and so on.
TiedValues WrittenValues::Work(NoteTime length) const {
  TiedValues out;
  NoteTime left = length;
  while (left > 0) {
    if (auto single = Single(left)) {
      out.values[out.count++] = *single;
      return out;
    }
    const Candidate* pick = nullptr;
    for (const Candidate& c : candidates_)
      if (c.length <= left) {
        pick = &c;
        break;
      }
    if (!pick || out.count + 1 >= TiedValues::kMost) {
      // What is left cannot be written in a few pieces: the nearest note value ends it.
      const int64_t n = std::llround(1.0 / units_.Wholes(left));
      if (n >= 1 && n <= kLargestNoteValue) out.values[out.count++] = {static_cast<uint16_t>(n), 0, false};
      out.exact = false;
      return out;
    }
    out.values[out.count] = pick->value;
    out.lengths[out.count++] = pick->length;
    left -= pick->length;
  }
  return out;
}

}  // namespace smf
