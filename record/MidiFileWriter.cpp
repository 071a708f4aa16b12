#include "record/MidiFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace record {

namespace {

constexpr uint32_t kMaxDelta = 0x0FFFFFFF;  // the largest variable-length quantity of the format

// The variable-length quantity of `value` (at most four bytes) into `out`; its length.
size_t VarLen(uint32_t value, uint8_t* out) {
  if (value < 0x80) {  // nearly every delay of a recording
    out[0] = static_cast<uint8_t>(value);
    return 1;
  }
  uint8_t groups[4];
  int n = 0;
  do {
    groups[n++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0 && n < 4);
  size_t length = 0;
  while (n-- > 0) out[length++] = static_cast<uint8_t>(groups[n] | (n > 0 ? 0x80 : 0));
  return length;
}

void PutVarLen(TrackBytes& out, uint32_t value) {
  uint8_t bytes[4];
  out.Append(bytes, VarLen(value, bytes));
}

template <typename Bytes>
void PutBigEndian(Bytes& out, uint32_t value, int bytes) {
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

MidiFileWriter::MidiFileWriter(std::string path) : file_(std::move(path)), tracks_(1) {}

bool MidiFileWriter::Open(std::string& error) { return file_.Open(error); }

void MidiFileWriter::SetDivision(int ticksPerQuarter) {
  // The top bit of the division word would mean SMPTE time code.
  if (ticksPerQuarter < 1 || ticksPerQuarter > 0x7FFF)
    throw std::out_of_range("Ticks per quarter note must be 1 to 32767, not " + std::to_string(ticksPerQuarter));
  division_ = ticksPerQuarter;
}

void MidiFileWriter::SelectTrack(int track) {
  if (track < 1 || track > 0xFFFF) throw std::out_of_range("No such track: " + std::to_string(track));
  if (static_cast<size_t>(track) > tracks_.size()) tracks_.resize(track);
  current_ = track;
}

void MidiFileWriter::AddDelta(uint32_t deltaTicks) {
  if (deltaTicks > kMaxDelta) throw std::out_of_range("Delta time too large: " + std::to_string(deltaTicks));
  PutVarLen(Current().bytes, deltaTicks);
}

void MidiFileWriter::AddShort(uint32_t deltaTicks, uint8_t status, uint8_t data1, uint8_t data2) {
  // Only channel messages belong in a track; F0..FF would be read as SysEx or meta events.
  if (status < 0x80 || status >= 0xF0)
    throw std::invalid_argument("Not a channel message status: " + std::to_string(status));
  if (deltaTicks > kMaxDelta) throw std::out_of_range("Delta time too large: " + std::to_string(deltaTicks));
  // The most frequent event of a recording: put together on the stack, appended at once.
  uint8_t event[8] = {};
  size_t n = VarLen(deltaTicks, event);
  event[n++] = status;
  event[n++] = data1 & 0x7F;
  const uint8_t kind = status & 0xF0;
  if (kind != 0xC0 && kind != 0xD0) event[n++] = data2 & 0x7F;
  auto& bytes = Current().bytes;
  bytes.AppendShort(event, n);
}

void MidiFileWriter::AddTempo(uint32_t deltaTicks, uint32_t microsecondsPerQuarter) {
  if (microsecondsPerQuarter == 0 || microsecondsPerQuarter > 0xFFFFFF)
    throw std::out_of_range("A MIDI file cannot hold a tempo of " + std::to_string(microsecondsPerQuarter) +
                            " microseconds per quarter note (1 to 16777215)");
  AddDelta(deltaTicks);
  auto& bytes = Current().bytes;
  bytes.Append({0xFF, 0x51, 0x03});
  PutBigEndian(bytes, microsecondsPerQuarter, 3);
}

void MidiFileWriter::AddTimeSignature(uint32_t deltaTicks, int numerator, int denominatorPowerOfTwo) {
  if (numerator < 1 || numerator > 255 || denominatorPowerOfTwo < 0 || denominatorPowerOfTwo > 255)
    throw std::out_of_range("A MIDI file cannot hold the time signature " + std::to_string(numerator) + "/" +
                            (denominatorPowerOfTwo >= 0 && denominatorPowerOfTwo < 31
                                 ? std::to_string(1u << denominatorPowerOfTwo)
                                 : "2^" + std::to_string(denominatorPowerOfTwo)) +
                            " (upper number 1 to 255)");
  AddDelta(deltaTicks);
  auto& bytes = Current().bytes;
  // 24 MIDI clocks per metronome click, 8 thirty-second notes per quarter.
  bytes.Append({0xFF, 0x58, 0x04, static_cast<uint8_t>(numerator), static_cast<uint8_t>(denominatorPowerOfTwo), 24, 8});
}

void MidiFileWriter::AddText(uint32_t deltaTicks, int metaType, const std::string& text) {
  if (metaType < 1 || metaType > 0x0F) throw std::out_of_range("Not a text meta type: " + std::to_string(metaType));
  AddDelta(deltaTicks);
  auto& bytes = Current().bytes;
  bytes.push_back(0xFF);
  bytes.push_back(static_cast<uint8_t>(metaType));
  PutVarLen(bytes, static_cast<uint32_t>(text.size()));
  bytes.Append(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void MidiFileWriter::AddSysEx(uint32_t deltaTicks, const std::vector<uint8_t>& dataAfterF0) {
  if (dataAfterF0.empty() || dataAfterF0.back() != 0xF7)
    throw std::invalid_argument("A system-exclusive message must end with F7");
  AddDelta(deltaTicks);
  auto& bytes = Current().bytes;
  bytes.push_back(0xF0);
  PutVarLen(bytes, static_cast<uint32_t>(dataAfterF0.size()));
  bytes.Append(dataAfterF0.data(), dataAfterF0.size());
}

bool MidiFileWriter::Finish(std::string& error) {
  // The tracks stay as they are, so a failed write can be retried. Each goes to the file as it
  // is, after its header: a long recording is not copied into one block first.
  std::vector<uint8_t> header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
  PutBigEndian(header, static_cast<uint32_t>(tracks_.size()), 2);
  PutBigEndian(header, static_cast<uint32_t>(division_), 2);

  if (!Open(error)) return false;
  errno = 0;
  auto put = [this](const uint8_t* bytes, size_t count) {
    file_.Stream().write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
  };
  put(header.data(), header.size());
  for (const auto& track : tracks_) {
    const uint8_t endOfTrack[] = {0x00, 0xFF, 0x2F, 0x00};
    std::vector<uint8_t> trackHeader = {'M', 'T', 'r', 'k'};
    PutBigEndian(trackHeader, static_cast<uint32_t>(track.bytes.size() + sizeof endOfTrack), 4);
    put(trackHeader.data(), trackHeader.size());
    track.bytes.ForEachBlock(put);
    put(endOfTrack, sizeof endOfTrack);
  }
  return file_.Commit(error);
}

}  // namespace record
