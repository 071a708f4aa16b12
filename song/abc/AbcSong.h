#pragma once
// An ABC tune loaded as a song: the file is read, the tune chosen, converted to a PolyDur song
// text, and that text read by the song reader as a .hds file would be.
#include <optional>
#include <string>
#include <vector>

#include "song/SongReader.h"
#include "song/abc/AbcToPolyDur.h"

namespace tz {
class Host;
}

namespace abc {

// True for a path that ends in ".abc" in any letter case.
bool IsAbcPath(const std::string& path);

// The tune with X:number, or the first tune when number is nullopt; nullptr when there is none.
const AbcTuneEntry* FindTune(const std::vector<AbcTuneEntry>& tunes, std::optional<int> number);

struct AbcSong {
  song::SongReadResult song;
  AbcConversion conversion;
};

// Converts the tune `entry` of `fileText` and reads the result as the song at `songPath`.
AbcSong LoadAbcSong(std::string_view fileText, const AbcTuneEntry& entry, const std::string& songPath,
                    const song::SongHeader& previous, tz::Host& host);

// The texts shown when a file holds no tune, or not the one asked for.
std::string NoTuneText(const std::string& path);
std::string NoSuchTuneText(const std::string& path, int number);
// The box shown after a tune loaded with messages: the tune's title, then one message a line.
std::string ConversionMessagesText(const AbcConversion& conversion);

}  // namespace abc
