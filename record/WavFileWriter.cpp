#include "record/WavFileWriter.h"

#include <bit>
#include <cerrno>

namespace record {

namespace {

constexpr uint32_t kHeaderBytes = 44;
// The RIFF sizes are 32-bit: the data may not pass 4 GiB less the header.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

void PutLittleEndian(std::vector<char>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::vector<char> Header(int sampleRate, int channels, uint32_t dataBytes) {
  std::vector<char> h;
  const uint32_t blockAlign = static_cast<uint32_t>(channels) * 2;
  for (char c : std::string("RIFF")) h.push_back(c);
  PutLittleEndian(h, dataBytes + kHeaderBytes - 8, 4);
  for (char c : std::string("WAVEfmt ")) h.push_back(c);
  PutLittleEndian(h, 16, 4);  // the PCM format block's size
  PutLittleEndian(h, 1, 2);   // PCM
  PutLittleEndian(h, static_cast<uint32_t>(channels), 2);
  PutLittleEndian(h, static_cast<uint32_t>(sampleRate), 4);
  PutLittleEndian(h, static_cast<uint32_t>(sampleRate) * blockAlign, 4);
  PutLittleEndian(h, blockAlign, 2);
  PutLittleEndian(h, 16, 2);  // bits per sample
  for (char c : std::string("data")) h.push_back(c);
  PutLittleEndian(h, dataBytes, 4);
  return h;
}

}  // namespace

WavFileWriter::WavFileWriter(std::string path, int sampleRate, int channels)
    : file_(std::move(path)), sampleRate_(sampleRate), channels_(channels) {}

bool WavFileWriter::Open(std::string& error) {
  if (file_.IsOpen()) return true;
  if (!file_.Open(error)) return false;
  const auto header = Header(sampleRate_, channels_, 0);
  errno = 0;
  file_.Stream().write(header.data(), static_cast<std::streamsize>(header.size()));
  if (!file_.Stream()) return file_.FailWithErrno(error, errno);
  return true;
}

bool WavFileWriter::Append(const int16_t* interleaved, size_t frames, std::string& error) {
  if (!Open(error)) return false;
  const uint64_t bytes = static_cast<uint64_t>(frames) * channels_ * 2;
  if ((frames_ * channels_ * 2) + bytes > kMaxDataBytes)
    return file_.Fail(error, "the song is too long for a WAV file");
  // WAV samples are little-endian, written as they lie in memory.
  static_assert(std::endian::native == std::endian::little);
  errno = 0;
  file_.Stream().write(reinterpret_cast<const char*>(interleaved), static_cast<std::streamsize>(bytes));
  if (!file_.Stream()) return file_.FailWithErrno(error, errno);
  frames_ += frames;
  return true;
}

bool WavFileWriter::Finish(std::string& error) {
  if (!Open(error)) return false;
  const auto header = Header(sampleRate_, channels_, static_cast<uint32_t>(frames_ * channels_ * 2));
  errno = 0;
  file_.Stream().seekp(0);
  file_.Stream().write(header.data(), static_cast<std::streamsize>(header.size()));
  return file_.Commit(error);
}

}  // namespace record
