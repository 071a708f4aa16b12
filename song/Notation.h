#pragma once
// Note tokens (16A#++, 8.C3, SbT8Eb-2, 2R) and pitch names (A#6, C4 = 60).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace song {

// A token or name that cannot be decoded (no pitch text, no octave digit, a zero tempo ...).
struct NotationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void GetNoteAndDur(const std::string& temp3, std::string& SlurTie, std::string& ThisDur, int16_t& NoteInt, int16_t& k2,
                   int16_t& Dots, bool& Triplet, int16_t& Bridge, bool MonoDur, std::string& NoteAndOct);
std::string ConvertNote(std::string_view temp);
int16_t ConvertNote2Int(const std::string& temp);
double Convert2SecsPerWholeNote(int16_t NotesPerMin2, int16_t OneBeatNote2);
std::string MidiNoteName(int32_t n);

// Index just after a token's mark and duration run: where its pitch (or rest) begins.
size_t DurationEnd(const std::string& temp3);

}  // namespace song
