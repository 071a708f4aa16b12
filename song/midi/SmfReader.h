#pragma once
// Our own Standard MIDI File reader: the header and every track's events at absolute ticks.
// It reads only inside the bytes it was given and inside each chunk's stated length; a file it
// cannot read whole gives one message naming the chunk, the track and the byte offset, and no
// file at all.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace smf {

enum class EventKind : uint8_t { Channel, Meta, SysEx };

struct SmfEvent {
  uint64_t tick = 0;  // from the start of the track
  EventKind kind = EventKind::Channel;
  uint8_t status = 0;  // the channel status byte (running status filled in); FF for a meta event
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  uint8_t metaType = 0;
  // A system-exclusive message's bytes, or the payload of a meta event the importer uses: in its
  // track's `data`, so that the many channel messages carry no string each.
  uint32_t dataAt = 0;
  uint32_t dataLength = 0;
};

struct SmfTrack {
  std::vector<SmfEvent> events;
  std::string data;         // the bytes of its events', one after another
  uint64_t endTick = 0;     // the tick of its end-of-track event, or of its last event
  bool ended = false;       // it had an end-of-track event
  uint32_t nameEvents = 0;  // its track-name meta events: a track without one needs no search for it

  std::string_view Data(const SmfEvent& e) const { return std::string_view(data).substr(e.dataAt, e.dataLength); }
};

struct SmfFile {
  int format = 0;
  uint16_t division = 0;  // ticks per quarter, or an SMPTE division (top bit set)
  std::vector<SmfTrack> tracks;
  std::vector<std::string> notes;  // what was odd but could be read
};

struct SmfReadResult {
  std::optional<SmfFile> file;
  std::string error;  // when file is nullopt: what is wrong and where
};

// The largest file the reader takes: far beyond any song, small enough to hold in memory twice.
inline constexpr size_t kMostFileBytes = 64u << 20;

SmfReadResult ReadSmf(std::string_view bytes);

// Ticks per quarter of a metrical division; for an SMPTE division, ticks per second
// (frames × ticks per frame, 30 frames for 29.97), with microsPerQuarter the matching tempo.
struct Division {
  int ticksPerQuarter = 0;
  bool smpte = false;
  uint32_t smpteMicrosPerQuarter = 0;  // the tempo that makes one quarter a second (1.001 s at 29.97)
};
Division ReadDivision(uint16_t division);

}  // namespace smf
