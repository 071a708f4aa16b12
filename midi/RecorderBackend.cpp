#include "midi/RecorderBackend.h"

#include <algorithm>

#include "common/Clock.h"

namespace midi {

class RecorderBackend::Output : public MidiOutput {
 public:
  Output(RecorderBackend& owner, int index) : owner_(owner), index_(index) {}
  ~Output() override {
    std::lock_guard lock(owner_.mutex_);
    std::erase(owner_.openOutputs_, this);
  }
  bool SendShort(const uint8_t* bytes, size_t count) override {
    if (Gone()) return false;
    owner_.Record(index_, bytes, count, false);
    return true;
  }
  bool SendLong(const std::vector<uint8_t>& message) override {
    if (Gone()) return false;
    owner_.Record(index_, message.data(), message.size(), true);
    return true;
  }
  bool SetVolume(double fraction) override {
    std::lock_guard lock(owner_.mutex_);
    owner_.volumes_.push_back(fraction);
    return true;
  }
  std::string Name() const override { return "Recorder: out " + std::to_string(index_ + 1); }
  int Index() const { return index_; }

 private:
  bool Gone() const {
    std::lock_guard lock(owner_.mutex_);
    return owner_.gone_[index_];
  }
  RecorderBackend& owner_;
  int index_;
};

class RecorderBackend::Input : public MidiInput {
 public:
  Input(RecorderBackend& owner, int index, InputCallback callback)
      : owner_(owner), index_(index), callback_(std::move(callback)) {}
  ~Input() override {
    std::lock_guard lock(owner_.mutex_);
    std::erase(owner_.openInputs_, this);
  }
  bool ConnectThru(MidiOutput& output, std::string& /*error*/) override {
    thru_ = &output;
    return true;
  }
  std::string Name() const override { return "Recorder: in " + std::to_string(index_ + 1); }
  void Deliver(const std::vector<uint8_t>& message) {
    if (thru_) thru_->SendShort(message.data(), message.size());
    if (callback_) callback_(message, 0.0);
  }
  int Index() const { return index_; }

 private:
  RecorderBackend& owner_;
  int index_;
  InputCallback callback_;
  MidiOutput* thru_ = nullptr;
};

RecorderBackend::RecorderBackend(const tz::Clock& clock, int outputs, int inputs)
    : clock_(clock), outputs_(outputs), inputs_(inputs), gone_(outputs, false) {}

RecorderBackend::~RecorderBackend() = default;

std::vector<std::string> RecorderBackend::OutputNames() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (int i = 0; i < outputs_; ++i)
    if (!gone_[i]) names.push_back("out " + std::to_string(i + 1));
  return names;
}

std::vector<std::string> RecorderBackend::InputNames() {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(std::max(inputs_, 0)));
  for (int i = 0; i < inputs_; ++i) names.push_back("in " + std::to_string(i + 1));
  return names;
}

std::unique_ptr<MidiOutput> RecorderBackend::OpenOutput(int index, std::string& error) {
  std::lock_guard lock(mutex_);
  if (!openError_.empty()) {
    error = openError_;
    return nullptr;
  }
  // `index` counts the ports still listed.
  int port = -1;
  for (int i = 0, listed = -1; i < outputs_ && port < 0; ++i)
    if (!gone_[i] && ++listed == index) port = i;
  if (port < 0) {
    error = "No such recorder output.";
    return nullptr;
  }
  auto output = std::make_unique<Output>(*this, port);
  openOutputs_.push_back(output.get());
  return output;
}

std::unique_ptr<MidiInput> RecorderBackend::OpenInput(int index, InputCallback callback, std::string& error) {
  std::lock_guard lock(mutex_);
  if (!openError_.empty()) {
    error = openError_;
    return nullptr;
  }
  if (index < 0 || index >= inputs_) {
    error = "No such recorder input.";
    return nullptr;
  }
  auto input = std::make_unique<Input>(*this, index, std::move(callback));
  openInputs_.push_back(input.get());
  return input;
}

void RecorderBackend::Record(int output, const uint8_t* bytes, size_t count, bool isLong) {
  Sent sent{clock_.NowUs(), output, std::vector<uint8_t>(bytes, bytes + count), isLong};
  std::lock_guard lock(mutex_);
  sent_.push_back(std::move(sent));
}

std::vector<RecorderBackend::Sent> RecorderBackend::Messages() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

void RecorderBackend::Clear() {
  std::lock_guard lock(mutex_);
  sent_.clear();
}

std::vector<double> RecorderBackend::Volumes() const {
  std::lock_guard lock(mutex_);
  return volumes_;
}

void RecorderBackend::Inject(int index, const std::vector<uint8_t>& message) {
  std::vector<Input*> targets;
  {
    std::lock_guard lock(mutex_);
    for (Input* input : openInputs_)
      if (input->Index() == index) targets.push_back(input);
  }
  for (Input* input : targets) input->Deliver(message);
}

void RecorderBackend::SetOutputGone(int index, bool gone) {
  std::lock_guard lock(mutex_);
  gone_.at(index) = gone;
}

void RecorderBackend::SetOpenError(std::string error) {
  std::lock_guard lock(mutex_);
  openError_ = std::move(error);
}

int RecorderBackend::OpenOutputCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(openOutputs_.size());
}

int RecorderBackend::OpenInputCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(openInputs_.size());
}

}  // namespace midi
