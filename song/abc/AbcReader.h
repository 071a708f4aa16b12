#pragma once
// Reads ABC 2.1 tunes: the list of tunes in a file, and one tune with its voices at exact moments.
#include <string_view>
#include <vector>

#include "song/abc/AbcTune.h"

namespace abc {

// Every tune of the file (a tune starts at an X: line and ends at a blank line), in file order.
std::vector<AbcTuneEntry> ListAbcTunes(std::string_view fileText);

// Reads one tune of the file. Whatever cannot be played becomes a message; the rest still loads.
AbcTune ReadAbcTune(std::string_view fileText, const AbcTuneEntry& entry);

// The file's lines without their line ends (LF or CR LF), counted from 0.
std::vector<std::string_view> SplitAbcLines(std::string_view fileText);

}  // namespace abc
