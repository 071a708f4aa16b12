#pragma once
// Turns a Standard MIDI File into the text of a PolyDur song file: a song voice for every line
// of notes a track's channel plays at once, percussion on voice 10 and on as many more voices
// (all on channel 10) as drums are struck together, one song line per moment, and directive
// lines for tempo, time, key, score marks and instruments.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "song/midi/SmfReader.h"

namespace smf {

// The quantising grid: the shortest note value a note may start or end on, with or without the
// triplet positions of that value.
struct Grid {
  int noteValue = 16;  // 8, 16 or 32
  bool triplets = false;
  std::string Text() const;  // "1/16", "1/16 with triplets"
  friend bool operator==(const Grid&, const Grid&) = default;
};
// "16", "1/16", "16t", "1/16T" ...; nullopt for anything else.
std::optional<Grid> ParseGrid(std::string_view text);

enum class GridChoice {
  FromFile,  // on the file's own ticks when its notes lie on a grid, else the grid that fits them
  Exact,     // the file's own ticks, never moved
  Given,     // the grid of MidiImportOptions::grid
};

struct MidiImportOptions {
  size_t song = 0;  // which song of a format 2 file, from 0
  GridChoice gridChoice = GridChoice::FromFile;
  Grid grid;
  bool keepPercussion = true;
};

struct MidiConversion {
  std::string hdsText;                // the .hds file, CR LF lines
  std::vector<std::string> messages;  // what could not be kept
  std::string title;
  int voices = 0;  // POLYPHONY
  bool quantised = false;
  Grid grid;                 // when quantised
  double largestMoveMs = 0;  // of the notes' starts and ends, when quantised
  double meanMoveMs = 0;
  int roundingMisses = 0;  // notes whose length could not be written within 1 ms
};

// The songs of the file: each track of a format 2 file, else one. Each is named by its track
// name, or "Song N".
std::vector<std::string> MidiSongTitles(const SmfFile& file);

// `fallbackTitle` names the song when the file names none.
MidiConversion ConvertMidiToPolyDur(const SmfFile& file, const MidiImportOptions& options,
                                    const std::string& fallbackTitle);

}  // namespace smf
