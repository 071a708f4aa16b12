#include "record/WavFileWriter.h"

#include <unistd.h>

#include <bit>
#include <cerrno>
#include <filesystem>
#include <system_error>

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
    : path_(std::move(path)), sampleRate_(sampleRate), channels_(channels) {}

WavFileWriter::~WavFileWriter() { RemoveTemp(); }

void WavFileWriter::RemoveTemp() {
  if (tempPath_.empty()) return;
  if (temp_.is_open()) temp_.close();
  std::error_code ignored;
  std::filesystem::remove(tempPath_, ignored);
  tempPath_.clear();
}

bool WavFileWriter::Failed(std::string& error, int why) {
  RemoveTemp();
  error = "Could not write the file " + path_ + ": " + std::generic_category().message(why);
  return false;
}

bool WavFileWriter::Open(std::string& error) {
  if (!tempPath_.empty()) return true;
  std::error_code ec;
  if (std::filesystem::is_directory(path_, ec)) {
    error = "Could not write the file " + path_ + ": it is a folder";
    return false;
  }
  // In the target's own folder, so the final rename never crosses file systems.
  const std::string temp = path_ + ".tmp" + std::to_string(::getpid());
  temp_.open(temp, std::ios::binary | std::ios::trunc);
  if (!temp_) {
    const int why = errno;
    temp_.clear();
    error = "Could not write the file " + path_ + ": " + std::generic_category().message(why);
    return false;
  }
  tempPath_ = temp;
  const auto header = Header(sampleRate_, channels_, 0);
  errno = 0;
  temp_.write(header.data(), static_cast<std::streamsize>(header.size()));
  if (!temp_) return Failed(error, errno != 0 ? errno : EIO);
  return true;
}

bool WavFileWriter::Append(const int16_t* interleaved, size_t frames, std::string& error) {
  if (tempPath_.empty() && !Open(error)) return false;
  const uint64_t bytes = static_cast<uint64_t>(frames) * channels_ * 2;
  if ((frames_ * channels_ * 2) + bytes > kMaxDataBytes) {
    RemoveTemp();
    error = "Could not write the file " + path_ + ": the song is too long for a WAV file";
    return false;
  }
  // WAV samples are little-endian, written as they lie in memory.
  static_assert(std::endian::native == std::endian::little);
  errno = 0;
  temp_.write(reinterpret_cast<const char*>(interleaved), static_cast<std::streamsize>(bytes));
  if (!temp_) return Failed(error, errno != 0 ? errno : EIO);
  frames_ += frames;
  return true;
}

bool WavFileWriter::Finish(std::string& error) {
  if (tempPath_.empty() && !Open(error)) return false;
  const auto header = Header(sampleRate_, channels_, static_cast<uint32_t>(frames_ * channels_ * 2));
  errno = 0;
  temp_.seekp(0);
  temp_.write(header.data(), static_cast<std::streamsize>(header.size()));
  temp_.close();
  if (!temp_) return Failed(error, errno != 0 ? errno : EIO);
  std::error_code ec;
  std::filesystem::rename(tempPath_, path_, ec);
  if (ec) {
    RemoveTemp();
    error = "Could not write the file " + path_ + ": " + ec.message();
    return false;
  }
  tempPath_.clear();
  return true;
}

}  // namespace record
