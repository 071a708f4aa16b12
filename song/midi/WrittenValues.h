#pragma once
// The note values a song writes for lengths in NoteUnits: the duration texts "4", "8.", "4..",
// "T16" and "20" (1/20 of a whole note); one value when one fits the length, else the fewest
// values, tied, that add up to it.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

#include "song/midi/NoteUnits.h"

namespace smf {

struct NoteValue {
  uint16_t value = 0;  // 4 a quarter note; 1 to 999
  uint8_t dots = 0;    // 0, 1 or 2
  bool triplet = false;

  // Writes the text ("T16", "4..") at `out`, which has room for 6 characters; returns its end.
  char* WriteTo(char* out) const;
  void AppendTo(std::string& out) const;
  // The milliseconds the player gives the value at a tempo: exactly its arithmetic.
  int64_t PlayedMs(double secsPerWholeNote) const;
  friend bool operator==(const NoteValue&, const NoteValue&) = default;
};

// The milliseconds of the values at the tempo in force: a song writes few values, each is
// worked out once a tempo.
class PlayedMsTable {
 public:
  explicit PlayedMsTable(double secsPerWholeNote) { SetTempo(secsPerWholeNote); }
  void SetTempo(double secsPerWholeNote) {
    secsPerWholeNote_ = secsPerWholeNote;
    slots_.fill({});
  }
  int64_t Of(NoteValue v) {
    const uint32_t key = 1u << 31 | uint32_t{v.value} << 3 | uint32_t{v.dots} << 1 | uint32_t{v.triplet};
    Slot& slot = slots_[(key * 2654435761u) >> 26];
    if (slot.key != key) slot = {key, v.PlayedMs(secsPerWholeNote_)};
    return slot.ms;
  }

 private:
  struct Slot {
    uint32_t key = 0;
    int64_t ms = 0;
  };
  double secsPerWholeNote_ = 0;
  std::array<Slot, 64> slots_{};
};

// The values of one length in playing order; each but the last with its own length.
struct TiedValues {
  static constexpr size_t kMost = 8;
  std::array<NoteValue, kMost> values{};
  std::array<NoteTime, kMost> lengths{};
  size_t count = 0;
  bool exact = true;  // false when a remainder too small to write was left out
};

class WrittenValues {
 public:
  struct Candidate {
    NoteValue value;
    NoteTime length = 0;
  };
  // Plain, dotted and double-dotted values 1 to 64 and the triplet values T1 to T64.
  static constexpr size_t kCandidates = 28;

  explicit WrittenValues(NoteUnits units);

  // Longest first.
  const std::array<Candidate, kCandidates>& Candidates() const { return candidates_; }
  // The first (longest) candidate shorter than `length`, or CandidatesEnd().
  const Candidate* Shorter(NoteTime length) const;
  const Candidate* CandidatesEnd() const { return candidates_.data() + kCandidates; }
  // The one value that is `length` long, if there is one.
  std::optional<NoteValue> Single(NoteTime length) const;
  // The values that write `length`; a length is worked out once.
  const TiedValues& Tied(NoteTime length);

 private:
  TiedValues Work(NoteTime length) const;

  struct Recent {
    NoteTime length = 0;
    const TiedValues* tied = nullptr;
  };
  NoteUnits units_;
  std::array<Candidate, kCandidates> candidates_{};
  std::unordered_map<NoteTime, TiedValues> tied_;
  std::array<Recent, 64> recent_{};
};

}  // namespace smf
