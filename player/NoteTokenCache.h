#pragma once
// What the reading pass learnt from a note field, kept by the field's text: a song repeats a few
// hundred different tokens thousands of times, and a token once decoded is then only looked up.
// The table holds what a token says by itself (its mark, pitch, bridge and own duration); what it
// takes from the notes before it (a duration it leaves out, the bridge a rest keeps) stays with
// the reader.
#include <cstdint>
#include <string_view>
#include <vector>

#include "player/SongEvent.h"

namespace player {

// A duration's text as a number: the note value with its dots and triplet mark.
struct NoteLength {
  double NoteValue = 0;  // 4 for "4", "4.", "T4"
  int16_t Dots = 0;
  bool Triplet = false;
};

class NoteTokenCache {
 public:
  struct Token {
    int16_t Note = 0;     // the MIDI note, -1 for a rest
    int16_t Bridge = -1;  // the bridge a note sets, -1 for a rest (which keeps the one before)
    NoteMark Mark = NoteMark::None;
    uint8_t MarkLength = 0;             // 2 after a slur or legato mark, else 0
    uint8_t DurationLength = 0;         // the duration's length after the mark, 0 when it has none
    NoteLength Length;                  // the token's own duration, when it has one
    uint64_t DurationText[2] = {0, 0};  // and its text, zero-padded (DurationLength bytes)
  };

  // Longer fields are never kept: a field of a real song is a few characters.
  static constexpr size_t kMaxText = 16;

  // The token of this text, or null when it was not kept.
  const Token* Find(std::string_view text) const;
  // Keeps the token of a text; an empty or long text, or a full table, keeps nothing.
  void Add(std::string_view text, const Token& token);
  size_t Size() const { return used_; }

 private:
  struct Slot {
    uint64_t key[2] = {0, 0};  // the text's bytes (KeyOf)
    uint8_t length = 0;        // 0: an empty slot
    Token token;
  };
  static constexpr size_t kFirstSlots = 256;
  static constexpr size_t kMaxSlots = 16384;

  static void KeyOf(std::string_view text, uint64_t (&key)[2]);
  size_t IndexOf(const uint64_t (&key)[2], size_t length) const;
  void Grow();

  std::vector<Slot> slots_;
  size_t used_ = 0;
};

}  // namespace player
