#include "song/midi/SmfReader.h"

#include <algorithm>
#include <array>

namespace smf {

namespace {

// What a reading problem says: where it is and what is wrong; turned into the message once.
struct ReadError {
  std::string text;
};

uint32_t Big32(std::string_view b, size_t at) {
  return (uint32_t{static_cast<uint8_t>(b[at])} << 24) | (uint32_t{static_cast<uint8_t>(b[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(b[at + 2])} << 8) | uint32_t{static_cast<uint8_t>(b[at + 3])};
}
uint16_t Big16(std::string_view b, size_t at) {
  return static_cast<uint16_t>((static_cast<uint8_t>(b[at]) << 8) | static_cast<uint8_t>(b[at + 1]));
}

std::string Hex(uint8_t v) {
  static const char* digits = "0123456789ABCDEF";
  return std::string{digits[v >> 4], digits[v & 15]};
}

// Meta events the importer reads; the payload of every other one is skipped by its length.
bool KeepsPayload(uint8_t type) { return (type >= 1 && type <= 7) || type == 0x51 || type == 0x58 || type == 0x59; }

// Reads the events of one track chunk: bytes [begin, end) of the file.
class TrackReader {
 public:
  TrackReader(std::string_view file, size_t begin, size_t end, int number, size_t chunkAt)
      : b_(file), pos_(begin), end_(end), number_(number), chunkAt_(chunkAt) {}

  SmfTrack Read(std::vector<std::string>& notes) {
    SmfTrack track;
    // An event takes three bytes or more, most of them; a few large ones do not make it reserve much.
    track.events.reserve(std::min<size_t>((end_ - pos_) / 3, size_t{1} << 20));
    uint64_t tick = 0;
    while (pos_ < end_) {
      QuickChannelMessages(track, tick);
      if (pos_ >= end_) break;
      tick += Delta();
      const size_t eventAt = pos_;
      const uint8_t first = Byte("an event");
      // Running status is kept across meta and system-exclusive events: files that rely on it
      // exist, and a data byte there means nothing else.
      if (first == 0xFF) {
        const uint8_t type = Byte("a meta event's type");
        const size_t length = Length("a meta event");
        if (type == 0x2F) {
          pos_ += length;
          track.ended = true;
          track.endTick = tick;
          break;
        }
        if (KeepsPayload(type))
          track.events.push_back(WithData(track, {tick, EventKind::Meta, 0xFF, 0, 0, type}, length));
        if (type == 0x03) ++track.nameEvents;
        pos_ += length;
      } else if (first == 0xF0 || first == 0xF7) {
        const size_t length = Length("a system-exclusive event");
        track.events.push_back(WithData(track, {tick, EventKind::SysEx, first, 0, 0, 0}, length));
        pos_ += length;
      } else if (first >= 0xF1) {
        Fail("the status byte " + Hex(first) + " has no place in a MIDI file", eventAt);
      } else {
        uint8_t status = first;
        bool haveFirstData = false;
        if (first < 0x80) {
          // Running status: the byte is the first data byte of a message like the one before.
          if (running_ == 0) Fail("a data byte " + Hex(first) + " with no status byte before it", eventAt);
          status = running_;
          haveFirstData = true;
        }
        running_ = status;
        const uint8_t d1 = haveFirstData ? first : Data();
        const uint8_t hi = status & 0xF0;
        const uint8_t d2 = (hi == 0xC0 || hi == 0xD0) ? 0 : Data();
        track.events.push_back({tick, EventKind::Channel, status, d1, d2, 0});
      }
      track.endTick = tick;
    }
    if (!track.ended)
      notes.push_back("track " + std::to_string(number_) +
                      " has no end-of-track event: it was read to the end of its chunk");
    else if (pos_ < end_)
      notes.push_back("track " + std::to_string(number_) +
                      " goes on after its end-of-track event: the rest was skipped");
    return track;
  }

 private:
  // Most events of a song are channel messages: while at least seven bytes are left (a delta of
  // four and a message of three) they are read without a bounds check per byte. Anything else (or
  // anything wrong) is left to the checked reading, which gives the same event or names the fault.
  void QuickChannelMessages(SmfTrack& track, uint64_t& tick) {
    if (end_ - pos_ < 7) return;
    const auto* const begin = reinterpret_cast<const uint8_t*>(b_.data());
    const uint8_t* p = begin + pos_;
    const uint8_t* const last = begin + end_ - 7;
    uint8_t running = running_;
    uint64_t at = tick;
    bool any = false;
    // The events are appended a batch at a time: one append per batch, not per event.
    std::array<SmfEvent, 64> batch;
    size_t inBatch = 0;
    while (p <= last) {
      uint32_t delta = 0;
      size_t used = 0;
      bool longDelta = false;
      for (;;) {
        const uint8_t c = p[used++];
        delta = (delta << 7) | (c & 0x7F);
        if (!(c & 0x80)) break;
        if (used == 4) {
          longDelta = true;
          break;
        }
      }
      uint8_t status = p[used];
      if (longDelta || (status < 0x80 && running == 0) || status >= 0xF0) break;
      if (status < 0x80) status = running;
      else ++used;
      const uint8_t hi = status & 0xF0;
      const bool oneDataByte = hi == 0xC0 || hi == 0xD0;
      const uint8_t d1 = p[used];
      const uint8_t d2 = oneDataByte ? 0 : p[used + 1];
      if (d1 >= 0x80 || d2 >= 0x80) break;
      at += delta;
      running = status;
      p += used + (oneDataByte ? 1 : 2);
      batch[inBatch++] = {at, EventKind::Channel, status, d1, d2, 0};
      any = true;
      if (inBatch == batch.size()) {
        track.events.insert(track.events.end(), batch.begin(), batch.end());
        inBatch = 0;
      }
    }
    track.events.insert(track.events.end(), batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(inBatch));
    pos_ = static_cast<size_t>(p - begin);
    running_ = running;
    tick = at;
    if (any) track.endTick = at;
  }

  // The event with the `length` bytes at the read position as its data.
  SmfEvent WithData(SmfTrack& track, SmfEvent e, size_t length) const {
    e.dataAt = static_cast<uint32_t>(track.data.size());
    e.dataLength = static_cast<uint32_t>(length);
    track.data.append(b_.substr(pos_, length));
    return e;
  }

  [[noreturn]] void Fail(const std::string& what, size_t at) const {
    throw ReadError{"track " + std::to_string(number_) + " (the MTrk chunk at byte " + std::to_string(chunkAt_) +
                    "): " + what + " at byte " + std::to_string(at) + "."};
  }

  uint8_t Byte(const char* what) {
    if (pos_ >= end_) Fail(std::string("the chunk ends inside ") + what, pos_);
    return static_cast<uint8_t>(b_[pos_++]);
  }
  uint8_t Data() {
    const size_t at = pos_;
    const uint8_t d = Byte("a channel message");
    if (d >= 0x80) Fail("the channel message's data byte " + Hex(d) + " is above 7F", at);
    return d;
  }
  // A variable-length number: at most four bytes of seven bits.
  uint32_t Vlq(const char* what) {
    const size_t at = pos_;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const uint8_t c = Byte(what);
      v = (v << 7) | (c & 0x7F);
      if (!(c & 0x80)) return v;
    }
    Fail(std::string(what) + " longer than four bytes", at);
  }
  uint32_t Delta() { return Vlq("a delta time"); }
  size_t Length(const char* what) {
    const size_t at = pos_;
    const uint32_t length = Vlq("a length");
    if (length > end_ - pos_)
      Fail(std::string(what) + " of " + std::to_string(length) + " bytes that runs past the end of its chunk", at);
    return length;
  }

  std::string_view b_;
  size_t pos_;
  size_t end_;
  int number_;
  size_t chunkAt_;
  uint8_t running_ = 0;
};

// A RIFF MIDI file (.rmi) holds the Standard MIDI File in its "data" chunk.
std::string_view UnwrapRiff(std::string_view b) {
  if (b.size() < 20 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "RMID") return b;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const uint32_t length = static_cast<uint32_t>(static_cast<uint8_t>(b[at + 4])) |
                            (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 5])) << 8) |
                            (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 6])) << 16) |
                            (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 7])) << 24);
    if (b.substr(at, 4) == "data") return b.substr(at + 8, std::min<size_t>(length, b.size() - at - 8));
    if (length > b.size() - at - 8) break;
    at += 8 + length + (length & 1);
  }
  return b;
}

SmfFile ReadFile(std::string_view b) {
  if (b.size() > kMostFileBytes) throw ReadError{"it is larger than " + std::to_string(kMostFileBytes >> 20) + " MB."};
  b = UnwrapRiff(b);
  if (b.size() < 8 || b.substr(0, 4) != "MThd") throw ReadError{"it does not begin with a header chunk (MThd)."};
  const uint32_t headerLength = Big32(b, 4);
  if (headerLength < 6)
    throw ReadError{"its header chunk (MThd at byte 0) is " + std::to_string(headerLength) +
                    " bytes long; it needs 6."};
  if (headerLength > b.size() - 8 || b.size() - 8 < 6)
    throw ReadError{"the file ends inside its header chunk (MThd at byte 0), at byte " + std::to_string(b.size()) +
                    "."};
  SmfFile file;
  file.format = Big16(b, 8);
  const uint16_t trackCount = Big16(b, 10);
  file.division = Big16(b, 12);
  if (file.format > 2)
    throw ReadError{"its header chunk (MThd at byte 0) names format " + std::to_string(file.format) +
                    "; formats 0, 1 and 2 exist."};
  const Division d = ReadDivision(file.division);
  if (d.ticksPerQuarter <= 0)
    throw ReadError{"its header chunk (MThd at byte 0) gives a division of no ticks, at byte 12."};
  size_t at = 8 + headerLength;
  int number = 0;
  while (at < b.size() && number < trackCount) {
    if (b.size() - at < 8)
      throw ReadError{"the file ends inside the header of chunk " + std::to_string(number + 1) + ", at byte " +
                      std::to_string(b.size()) + "."};
    const std::string_view type = b.substr(at, 4);
    const uint32_t length = Big32(b, at + 4);
    if (length > b.size() - at - 8) {
      const std::string which = type == "MTrk" ? "track " + std::to_string(number + 1) + " (the MTrk chunk at byte " +
                                                     std::to_string(at) + ")"
                                               : "the chunk at byte " + std::to_string(at);
      throw ReadError{which + " says it holds " + std::to_string(length) + " bytes, but the file ends " +
                      std::to_string(b.size() - at - 8) + " bytes into it, at byte " + std::to_string(b.size()) + "."};
    }
    if (type == "MTrk") {
      ++number;
      TrackReader reader(b, at + 8, at + 8 + length, number, at);
      file.tracks.push_back(reader.Read(file.notes));
    }
    // Chunks of other types are skipped by their length, as the format asks.
    at += 8 + length;
  }
  if (number < trackCount)
    throw ReadError{"its header chunk (MThd at byte 0) names " + std::to_string(trackCount) +
                    " tracks, but the file ends after " + std::to_string(number) + ", at byte " + std::to_string(at) +
                    "."};
  if (file.format == 0 && file.tracks.size() > 1)
    file.notes.push_back("the file says format 0 but holds " + std::to_string(file.tracks.size()) +
                         " tracks: they were read together as format 1");
  return file;
}

}  // namespace

Division ReadDivision(uint16_t division) {
  Division d;
  if (!(division & 0x8000)) {
    d.ticksPerQuarter = division;
    return d;
  }
  // SMPTE: the high byte is minus the frames per second, the low byte the ticks per frame.
  const int frames = -static_cast<int>(static_cast<int8_t>(division >> 8));
  const int ticksPerFrame = division & 0xFF;
  d.smpte = true;
  const int nominal = frames == 29 ? 30 : frames;
  if (nominal <= 0 || ticksPerFrame == 0) return d;
  d.ticksPerQuarter = nominal * ticksPerFrame;
  d.smpteMicrosPerQuarter = frames == 29 ? 1001000 : 1000000;
  return d;
}

SmfReadResult ReadSmf(std::string_view bytes) {
  SmfReadResult result;
  try {
    result.file = ReadFile(bytes);
  } catch (const ReadError& e) {
    result.error = e.text;
  }
  return result;
}

}  // namespace smf
