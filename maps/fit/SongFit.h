#pragma once
// Fitting a loaded song to a dulcimer map: the transposition (-12 to +12 semitones) that gives the
// most notes a place on the map, then for every note the bridge digit a player would choose, so
// that the hammers travel least. Works on the lines the main window lists (PolyDur lines as
// written, MonoDur display lines) and on the song file's text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "maps/fit/HammerPath.h"
#include "maps/fit/HammerPlaces.h"
#include "song/SongTypes.h"

namespace maps {

// What kind of lines a song has.
struct SongShape {
  bool polyDur = false;
  int channelCount = 3;           // fields of a PolyDur note line
  int singleBeatNote = 4;         // the duration a MonoDur chord line without one inherits at first
  uint16_t percussionVoices = 0;  // PolyDur voices on the drum channel besides voice 10: never moved
};

// A note the song sounds, where it stands: its line, its field (voice or chord item), its note
// number and the bridge digit it has now (written, or the notation's default).
struct SongNote {
  size_t line = 0;
  size_t field = 0;
  int16_t note = 0;
  int16_t digit = 0;
};

std::vector<SongNote> FindSongNotes(const song::SongLines& lines, SongShape shape);

inline constexpr int kMaxFitShift = 12;

struct SongFit {
  int shift = 0;            // semitones
  size_t notes = 0;         // notes the song sounds
  size_t placedBefore = 0;  // with a place on the map as the song stands
  size_t placedAfter = 0;   // with a place after the shift
  std::string keyBefore;    // "D", "Em", ...
  std::string keyAfter;
  bool keyJudged = false;  // the song names no key: judged from its notes
  std::vector<SongNote> songNotes;
  std::vector<int16_t> digits;  // per song note: the digit it gets; 0 when it has no place (it keeps its own)
  size_t digitsChanged = 0;
  StrikeFigures fitted;   // with the new digits, after the shift
  StrikeFigures written;  // with the song's digits, as it stands
};

// The shift that gives the most notes a place: 0 when it is among the best, else the smallest
// (downwards first); a shift that would move a note outside what a token can write is not tried.
int BestShift(const std::vector<SongNote>& notes, const HammerPlaces& places);

SongFit FitSong(const song::SongLines& lines, SongShape shape, const HammerPlaces& places);

// The song's lines with the fit applied: notes moved by the shift, every placed note given its
// digit, key signatures moved with them. Nothing else of a line changes.
song::SongLines ApplyFit(const song::SongLines& lines, SongShape shape, const SongFit& fit);

// The same for a song file's text (CR LF lines); `fitted` are the lines ApplyFit gave. Header
// and comments stay as they are; MonoDur chord lines keep their durations.
std::string ApplyFitToText(std::string_view text, SongShape shape, const song::SongLines& fitted);

// What the fit does, as the window's box and the terminal player show it: the shift and the key
// it gives, the notes placed before and after, the digits changed and the hammers' travel.
// `mapName` names the map.
std::string FitSummaryText(const SongFit& fit, const std::string& mapName);

}  // namespace maps
