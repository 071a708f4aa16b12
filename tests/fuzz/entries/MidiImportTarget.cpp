// The MIDI importer: the input is a .mid file. A file the reader takes must give a song that
// the song reader reads without a single line question, with 1 to 16 voices; for a format 2
// file the last song as well as the first.
#include <string_view>

#include "FuzzEntries.h"
#include "FuzzSupport.h"
#include "song/SongReader.h"
#include "song/midi/MidiToPolyDur.h"
#include "song/midi/SmfReader.h"

namespace tzfuzz {

namespace {

void ConvertAndRead(const smf::SmfFile& file, size_t song) {
  smf::MidiImportOptions options;
  options.song = song;
  const smf::MidiConversion c = smf::ConvertMidiToPolyDur(file, options, "fuzz");
  FuzzCheck(c.voices >= 1 && c.voices <= 16, "a voice count outside 1..16");
  tz::ScriptedHost host;
  AnswerFrom(host, ~uint64_t{0});
  const auto read = song::ReadSongText(c.hdsText, "fuzz.hds", {}, host);
  FuzzCheck(host.shown.empty(), "the converted song has a line the song reader asks about");
  FuzzCheck(read.ChannelCount == c.voices, "the converted song's POLYPHONY is not its voice count");
  // More drum voices only beside voice 10, and only among the song's voices.
  FuzzCheck(read.PercussionVoices == 0 || (read.PercussionVoices >> 9 & 1u), "drum voices without voice 10");
  FuzzCheck((read.PercussionVoices >> read.ChannelCount) == 0, "a drum voice beyond POLYPHONY");
}

}  // namespace

int FuzzMidiImport(const uint8_t* data, size_t size) {
  const smf::SmfReadResult r = smf::ReadSmf(std::string_view(reinterpret_cast<const char*>(data), size));
  FuzzCheck(r.file.has_value() != !r.error.empty(), "a read that both failed and gave a file");
  if (!r.file) return 0;
  const size_t songs = smf::MidiSongTitles(*r.file).size();
  FuzzCheck(songs >= 1, "a file with no song");
  ConvertAndRead(*r.file, 0);
  if (songs > 1) ConvertAndRead(*r.file, songs - 1);
  return 0;
}

}  // namespace tzfuzz
