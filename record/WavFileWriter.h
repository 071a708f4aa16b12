#pragma once
// A 16-bit PCM WAV file written as it is rendered: the samples stream into a temporary file in
// the target's folder, and Finish() puts the sizes into the header and renames it over the
// target, so a failed or abandoned render leaves the old file as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "record/StagedFile.h"

namespace record {

class WavFileWriter {
 public:
  WavFileWriter(std::string path, int sampleRate, int channels);
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;

  // Creates the temporary file; false with the system's reason.
  bool Open(std::string& error);
  // Appends interleaved frames; false (with `error`) when the file is full or cannot be written.
  bool Append(const int16_t* interleaved, size_t frames, std::string& error);
  bool Finish(std::string& error);
  uint64_t Frames() const { return frames_; }

 private:
  StagedFile file_;  // removes the temporary file when Finish() did not complete
  int sampleRate_;
  int channels_;
  uint64_t frames_ = 0;
};

}  // namespace record
