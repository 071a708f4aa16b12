#pragma once
// The .hds reader: file bytes in; header values, the voice count and the lines of lineList out.
// Every bad line is asked about through the Host ("Error on line ..."): Yes goes on, No stops.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "song/SongTypes.h"

namespace tz {
class Host;
}

namespace song {

struct SongReadResult {
  SongHeader Header;
  int16_t ChannelCount = 3;  // the app copies it into midi::State
  // Voices that play on the percussion channel besides voice 10 ("PERCUSSION VOICES="), bit
  // v - 1 for voice v; copied into midi::State with ChannelCount.
  uint16_t PercussionVoices = 0;
  SongLines Lines;
  bool Stopped = false;  // the user answered No to a line question
};

// Reads a song from the file's bytes. `previous` is the song loaded before: its SongName and
// SecsPerWholeNote carry over when this file does not set them. `songPath` becomes SongPath
// and names the file in the line question.
SongReadResult ReadSongText(std::string_view fileBytes, const std::string& songPath, const SongHeader& previous,
                            tz::Host& host);

// The whole file's bytes, or nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// The question about a bad line: its number in the file, the file, and why it failed.
std::string ErrorText(size_t lineNumber, const std::string& songPath, const std::string& reason);

// The message for a song file that cannot be opened or read.
std::string CannotOpenText(const std::string& path);

// Reads the song file at `path`. When it cannot be read, shows a message naming it and
// returns nullopt; nothing else happens.
std::optional<SongReadResult> ReadSongFile(const std::string& path, const SongHeader& previous, tz::Host& host);

// What one MonoDur chord line carries on to the next.
struct ChordLineState {
  std::string ThisDur;  // carried duration text
  int16_t Bridge = 1;   // carried bridge number
};
// The display line of one MonoDur chord line, as lineList shows it, with what its length needs.
struct ChordDisplay {
  std::string text;
  int16_t noteValue = 0;
  int16_t dots = 0;
};
// Builds the display line and passes the line's duration and bridge on in `state`; throws for
// a duration that has no name.
ChordDisplay ChordDisplayLine(std::string_view line, ChordLineState& state);
// The chord's length in whole milliseconds; throws when it does not fit 32 bits.
int32_t ChordLengthMs(double secsPerWholeNote, const ChordDisplay& chord);

// "whole", "half", ... "1/64" for note values 1..64 (the nearest power of two for others);
// throws NotationError outside 1..64.
std::string DurationName(int16_t noteValue);

}  // namespace song
