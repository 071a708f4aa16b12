#include "midi/SynthFileOutput.h"

#include <algorithm>
#include <cmath>

#include "common/Clock.h"

namespace midi {

namespace {
constexpr int kChunkFrames = 4096;
}  // namespace

SynthFileOutput::SynthFileOutput(std::unique_ptr<SynthPort> synth, const std::string& path, const tz::Clock& clock)
    : synth_(std::move(synth)), wav_(path, kSampleRate, 2), clock_(clock), startUs_(clock.NowUs()) {}

bool SynthFileOutput::Open(std::string& error) { return wav_.Open(error); }

bool SynthFileOutput::RenderUntil(int64_t us) {
  if (!error_.empty()) return false;
  const int64_t elapsed = std::max<int64_t>(us - startUs_, 0);
  const auto target = static_cast<uint64_t>(elapsed * kSampleRate / 1000000);
  while (framesDone_ < target) {
    const int frames = static_cast<int>(std::min<uint64_t>(target - framesDone_, kChunkFrames));
    if (!synth_->RenderSamples(floats_, frames)) {
      error_ = "The built-in synthesizer could not render the song.";
      return false;
    }
    samples_.resize(floats_.size());
    for (size_t i = 0; i < floats_.size(); ++i)
      samples_[i] = static_cast<int16_t>(std::lround(std::clamp(floats_[i], -1.0f, 1.0f) * 32767.0f));
    if (!wav_.Append(samples_.data(), static_cast<size_t>(frames), error_)) return false;
    framesDone_ += static_cast<uint64_t>(frames);
  }
  return true;
}

bool SynthFileOutput::SendShort(const uint8_t* bytes, size_t count) {
  return RenderUntil(clock_.NowUs()) && synth_->SendShort(bytes, count);
}

bool SynthFileOutput::SendLong(const std::vector<uint8_t>& message) {
  return RenderUntil(clock_.NowUs()) && synth_->SendLong(message);
}

bool SynthFileOutput::Finish(int64_t tailUs, std::string& error) {
  if (!RenderUntil(clock_.NowUs() + tailUs) || !wav_.Finish(error_)) {
    error = error_;
    return false;
  }
  return true;
}

}  // namespace midi
