#pragma once
// Our own Standard MIDI File writer (format 1): tracks of events, each placed a number of ticks
// after the previous event of its track. Open() creates a temporary file beside the target at
// once, so a folder that cannot be written shows before anything is recorded; Finish() fills it
// and renames it over the target. A writer that is never finished removes its temporary file.
#include <cstdint>
#include <string>
#include <vector>

#include "record/StagedFile.h"
#include "record/TrackBytes.h"

namespace record {

class MidiFileWriter {
 public:
  explicit MidiFileWriter(std::string path);
  MidiFileWriter(const MidiFileWriter&) = delete;
  MidiFileWriter& operator=(const MidiFileWriter&) = delete;

  // Creates the temporary file; false with a message when the folder cannot take it.
  bool Open(std::string& error);

  const std::string& Path() const { return file_.Target(); }
  void SetDivision(int ticksPerQuarter);
  int Division() const { return division_; }
  // 1-based; selecting a track that does not exist yet creates it (and any before it).
  void SelectTrack(int track);
  int CurrentTrack() const { return current_; }

  // A channel message: two data bytes, or one for program change and channel pressure.
  void AddShort(uint32_t deltaTicks, uint8_t status, uint8_t data1, uint8_t data2);
  void AddTempo(uint32_t deltaTicks, uint32_t microsecondsPerQuarter);
  void AddTimeSignature(uint32_t deltaTicks, int numerator, int denominatorPowerOfTwo);
  // Meta text events: 1 text, 3 track name, 6 marker.
  void AddText(uint32_t deltaTicks, int metaType, const std::string& text);
  // The bytes after F0, ending with F7.
  void AddSysEx(uint32_t deltaTicks, const std::vector<uint8_t>& dataAfterF0);

  // Ends every track with end-of-track and writes the file (opening it first if Open() was not
  // called); false with a message on failure (nothing half-written is left behind).
  bool Finish(std::string& error);

  // Events that do not fit the format throw std::out_of_range or std::invalid_argument with a
  // description for the user; the track is left as it was.

 private:
  struct Track {
    TrackBytes bytes;
  };
  Track& Current() { return tracks_[static_cast<size_t>(current_ - 1)]; }
  void AddDelta(uint32_t deltaTicks);

  StagedFile file_;  // nothing open until Open(); an unfinished one is removed
  int division_ = 120;
  int current_ = 1;
  std::vector<Track> tracks_;
};

}  // namespace record
