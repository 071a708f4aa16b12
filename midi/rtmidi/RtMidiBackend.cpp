#include "midi/rtmidi/RtMidiBackend.h"

#include <RtMidi.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#if defined(TZ_HAVE_JACK)
#include <jack/jack.h>
#endif
#if defined(TZ_HAVE_ALSA)
#include <alsa/asoundlib.h>
#endif

namespace midi {

namespace {

constexpr const char* kClientName = "Tarrovane_Zudeva";

// Collects RtMidi's error reports for one object instead of letting it throw or print.
struct ErrorSink {
  std::string text;
  bool failed = false;
  void Clear() {
    text.clear();
    failed = false;
  }
  static void Callback(RtMidiError::Type type, const std::string& message, void* user) {
    auto* sink = static_cast<ErrorSink*>(user);
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) {
      // Warnings still mean the call did not do its job (no server, no such port).
      if (!sink->failed) sink->text = message;
    } else {
      sink->text = message;
    }
    sink->failed = true;
  }
};

template <class Rt>
std::vector<std::string> PortNames(Rt& rt, ErrorSink& sink) {
  std::vector<std::string> names;
  sink.Clear();
  const unsigned count = rt.getPortCount();
  for (unsigned i = 0; i < count; ++i) {
    std::string name = rt.getPortName(i);
    // Our own ports (the other direction's client) are not devices to choose.
    if (name.rfind(kClientName, 0) != 0) names.push_back(std::move(name));
  }
  return names;
}

template <class Rt>
int RtIndexOf(Rt& rt, const std::string& name) {
  const unsigned count = rt.getPortCount();
  for (unsigned i = 0; i < count; ++i)
    if (rt.getPortName(i) == name) return static_cast<int>(i);
  return -1;
}

std::string ApiDisplayName(RtMidi::Api api) {
  switch (api) {
    case RtMidi::LINUX_ALSA: return "ALSA";
    case RtMidi::UNIX_JACK: return "JACK";
    case RtMidi::WINDOWS_MM: return "WinMM";
    case RtMidi::MACOSX_CORE: return "CoreMIDI";
    default: return RtMidi::getApiDisplayName(api);
  }
}

// Universal SysEx Master Volume, 14 bits.
std::vector<uint8_t> MasterVolume(double fraction) {
  const int value = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 16383));
  return {0xF0, 0x7F, 0x7F, 0x04, 0x01, static_cast<uint8_t>(value & 0x7F), static_cast<uint8_t>(value >> 7), 0xF7};
}

class RtOutput : public MidiOutput {
 public:
  RtOutput(std::unique_ptr<RtMidiOut> out, std::unique_ptr<ErrorSink> sink, RtMidi::Api api, std::string name,
           std::string shownName)
      : out_(std::move(out)),
        sink_(std::move(sink)),
        api_(api),
        portName_(std::move(name)),
        name_(std::move(shownName)) {}
  ~RtOutput() override {
    std::lock_guard lock(mutex_);
    out_->closePort();
  }
  bool SendShort(const uint8_t* bytes, size_t count) override {
    std::lock_guard lock(mutex_);
    sink_->Clear();
    out_->sendMessage(bytes, count);
    return !sink_->failed;
  }
  bool SendLong(const std::vector<uint8_t>& message) override { return SendShort(message.data(), message.size()); }
  bool SetVolume(double fraction) override { return SendLong(MasterVolume(fraction)); }
  std::string Name() const override { return name_; }
  RtMidi::Api Api() const { return api_; }
  const std::string& PortName() const { return portName_; }

 private:
  std::mutex mutex_;
  std::unique_ptr<RtMidiOut> out_;
  std::unique_ptr<ErrorSink> sink_;
  RtMidi::Api api_;
  std::string portName_;
  std::string name_;
};

// A routing from one port to another inside the system, undone when destroyed.
class Route {
 public:
  virtual ~Route() = default;
};

#if defined(TZ_HAVE_JACK)
class JackRoute : public Route {
 public:
  static std::unique_ptr<Route> Connect(const std::string& from, const std::string& to) {
    jack_status_t status;
    jack_client_t* client = jack_client_open("Tarrovane_Zudeva THRU", JackNoStartServer, &status);
    if (!client) return nullptr;
    const int rc = jack_connect(client, from.c_str(), to.c_str());
    if (rc != 0 && rc != EEXIST) {
      jack_client_close(client);
      return nullptr;
    }
    return std::unique_ptr<Route>(new JackRoute(client, from, to));
  }
  ~JackRoute() override {
    jack_disconnect(client_, from_.c_str(), to_.c_str());
    jack_client_close(client_);
  }

 private:
  JackRoute(jack_client_t* client, std::string from, std::string to)
      : client_(client), from_(std::move(from)), to_(std::move(to)) {}
  jack_client_t* client_;
  std::string from_, to_;
};
#endif

#if defined(TZ_HAVE_ALSA)
class AlsaRoute : public Route {
 public:
  // RtMidi names ALSA ports "client:port cl:pt"; the numbers at the end address the port.
  static bool Address(const std::string& name, snd_seq_addr_t& addr) {
    const size_t blank = name.rfind(' ');
    unsigned client = 0, port = 0;
    if (blank == std::string::npos || std::sscanf(name.c_str() + blank + 1, "%u:%u", &client, &port) != 2) return false;
    addr.client = static_cast<unsigned char>(client);
    addr.port = static_cast<unsigned char>(port);
    return true;
  }
  static std::unique_ptr<Route> Connect(const std::string& from, const std::string& to) {
    snd_seq_addr_t sender, dest;
    if (!Address(from, sender) || !Address(to, dest)) return nullptr;
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) return nullptr;
    snd_seq_port_subscribe_t* sub;
    snd_seq_port_subscribe_alloca(&sub);
    snd_seq_port_subscribe_set_sender(sub, &sender);
    snd_seq_port_subscribe_set_dest(sub, &dest);
    const int rc = snd_seq_subscribe_port(seq, sub);
    if (rc < 0 && rc != -EBUSY) {
      snd_seq_close(seq);
      return nullptr;
    }
    return std::unique_ptr<Route>(new AlsaRoute(seq, sender, dest));
  }
  ~AlsaRoute() override {
    snd_seq_port_subscribe_t* sub;
    snd_seq_port_subscribe_alloca(&sub);
    snd_seq_port_subscribe_set_sender(sub, &sender_);
    snd_seq_port_subscribe_set_dest(sub, &dest_);
    snd_seq_unsubscribe_port(seq_, sub);
    snd_seq_close(seq_);
  }

 private:
  AlsaRoute(snd_seq_t* seq, snd_seq_addr_t sender, snd_seq_addr_t dest) : seq_(seq), sender_(sender), dest_(dest) {}
  snd_seq_t* seq_;
  snd_seq_addr_t sender_, dest_;
};
#endif

std::unique_ptr<Route> SystemRoute(RtMidi::Api api, const std::string& from, const std::string& to) {
#if defined(TZ_HAVE_JACK)
  if (api == RtMidi::UNIX_JACK) return JackRoute::Connect(from, to);
#endif
#if defined(TZ_HAVE_ALSA)
  if (api == RtMidi::LINUX_ALSA) return AlsaRoute::Connect(from, to);
#endif
  (void)api, (void)from, (void)to;
  return nullptr;
}

class RtInput : public MidiInput {
 public:
  RtInput(std::unique_ptr<RtMidiIn> in, std::unique_ptr<ErrorSink> sink, RtMidi::Api api, std::string name,
          std::string shownName, InputCallback callback)
      : in_(std::move(in)),
        sink_(std::move(sink)),
        api_(api),
        portName_(std::move(name)),
        name_(std::move(shownName)),
        callback_(std::move(callback)) {}
  ~RtInput() override {
    route_.reset();
    // Closing waits for the backend's thread, so no callback runs after this.
    in_->cancelCallback();
    in_->closePort();
  }
  // Registered before the port opens, so no message waits in RtMidi's queue.
  static void OnMessage(double stamp, std::vector<unsigned char>* message, void* user) {
    auto* self = static_cast<RtInput*>(user);
    if (!message || message->empty()) return;
    if (MidiOutput* thru = self->forward_.load()) thru->SendShort(message->data(), message->size());
    if (self->callback_) self->callback_(*message, stamp);
  }
  bool ConnectThru(MidiOutput& output, std::string& /*error*/) override {
    // The system's own routing when both ports belong to it; otherwise forward from the input
    // thread, without any display.
    if (auto* rt = dynamic_cast<RtOutput*>(&output); rt && rt->Api() == api_) {
      route_ = SystemRoute(api_, portName_, rt->PortName());
      if (route_) return true;
    }
    forward_.store(&output);
    return true;
  }
  std::string Name() const override { return name_; }

 private:
  std::unique_ptr<RtMidiIn> in_;
  std::unique_ptr<ErrorSink> sink_;
  RtMidi::Api api_;
  std::string portName_;
  std::string name_;
  InputCallback callback_;
  std::atomic<MidiOutput*> forward_{nullptr};
  std::unique_ptr<Route> route_;
};

}  // namespace

std::vector<std::string> RtMidiBackend::CompiledApis() {
  std::vector<RtMidi::Api> apis;
  RtMidi::getCompiledApi(apis);
  std::vector<std::string> names;
  names.reserve(apis.size());
  for (auto api : apis) names.push_back(RtMidi::getApiName(api));
  return names;
}

namespace {

// Lists the ports of one direction with a client opened for the listing only: an RtMidi client
// of JACK wakes at every JACK period (ALSA's holds a sequencer client), so none stays open
// while no port of the API is in use. False with the API's error text when it does not work.
template <class Rt>
bool ListPorts(RtMidi::Api api, const char* role, std::vector<std::string>& names, std::string& error) {
  ErrorSink sink;
  std::unique_ptr<Rt> rt;
  try {
    rt = std::make_unique<Rt>(api, std::string(kClientName) + " " + role);
  } catch (const RtMidiError& e) {
    error = e.getMessage();
    return false;
  }
  rt->setErrorCallback(&ErrorSink::Callback, &sink);
  // A JACK object with no server constructs fine and only warns when asked for its ports.
  names = PortNames(*rt, sink);
  if (sink.failed) {
    error = sink.text;
    names.clear();
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<RtMidiBackend> RtMidiBackend::Create(const std::string& apiName, std::string& error) {
  const RtMidi::Api api = RtMidi::getCompiledApiByName(apiName);
  if (api == RtMidi::UNSPECIFIED) {
    error = "The MIDI API \"" + apiName + "\" is not built in.";
    return nullptr;
  }
  std::vector<std::string> names;
  if (!ListPorts<RtMidiOut>(api, "list out", names, error) || !ListPorts<RtMidiIn>(api, "list in", names, error))
    return nullptr;
  return std::unique_ptr<RtMidiBackend>(new RtMidiBackend(api, ApiDisplayName(api)));
}

RtMidiBackend::RtMidiBackend(int api, std::string apiName) : api_(api), apiName_(std::move(apiName)) {}

RtMidiBackend::~RtMidiBackend() = default;

std::vector<std::string> RtMidiBackend::OutputNames() {
  std::string error;
  ListPorts<RtMidiOut>(static_cast<RtMidi::Api>(api_), "list out", outputNames_, error);
  return outputNames_;
}

std::vector<std::string> RtMidiBackend::InputNames() {
  std::string error;
  ListPorts<RtMidiIn>(static_cast<RtMidi::Api>(api_), "list in", inputNames_, error);
  return inputNames_;
}

std::unique_ptr<MidiOutput> RtMidiBackend::OpenOutput(int index, std::string& error) {
  if (outputNames_.empty()) OutputNames();
  if (index < 0 || static_cast<size_t>(index) >= outputNames_.size()) {
    error = kBadDeviceIdText;
    return nullptr;
  }
  return OpenOutputNamed(outputNames_[index], error);
}

std::unique_ptr<MidiInput> RtMidiBackend::OpenInput(int index, InputCallback callback, std::string& error) {
  if (inputNames_.empty()) InputNames();
  if (index < 0 || static_cast<size_t>(index) >= inputNames_.size()) {
    error = kBadDeviceIdText;
    return nullptr;
  }
  return OpenInputNamed(inputNames_[index], std::move(callback), error);
}

std::unique_ptr<MidiOutput> RtMidiBackend::OpenOutputNamed(const std::string& name, std::string& error) {
  const auto api = static_cast<RtMidi::Api>(api_);
  auto sink = std::make_unique<ErrorSink>();
  std::unique_ptr<RtMidiOut> out;
  try {
    out = std::make_unique<RtMidiOut>(api, std::string(kClientName) + " out");
  } catch (const RtMidiError& e) {
    error = e.getMessage();
    return nullptr;
  }
  out->setErrorCallback(&ErrorSink::Callback, sink.get());
  const int index = RtIndexOf(*out, name);
  if (index < 0) {
    error = sink->failed ? sink->text : DeviceGoneText(apiName_ + ": " + name);
    return nullptr;
  }
  sink->Clear();
  out->openPort(static_cast<unsigned>(index), "output");
  if (sink->failed || !out->isPortOpen()) {
    error = sink->failed ? sink->text : DeviceGoneText(apiName_ + ": " + name);
    return nullptr;
  }
  return std::make_unique<RtOutput>(std::move(out), std::move(sink), api, name, apiName_ + ": " + name);
}

std::unique_ptr<MidiInput> RtMidiBackend::OpenInputNamed(const std::string& name, InputCallback callback,
                                                         std::string& error) {
  const auto api = static_cast<RtMidi::Api>(api_);
  auto sink = std::make_unique<ErrorSink>();
  std::unique_ptr<RtMidiIn> in;
  try {
    in = std::make_unique<RtMidiIn>(api, std::string(kClientName) + " in");
  } catch (const RtMidiError& e) {
    error = e.getMessage();
    return nullptr;
  }
  in->setErrorCallback(&ErrorSink::Callback, sink.get());
  const int index = RtIndexOf(*in, name);
  if (index < 0) {
    error = sink->failed ? sink->text : DeviceGoneText(apiName_ + ": " + name);
    return nullptr;
  }
  in->ignoreTypes(false, false, false);  // SysEx, timing and sensing reach the callback
  auto* raw = in.get();
  const ErrorSink* sinkSeen = sink.get();
  auto input =
      std::make_unique<RtInput>(std::move(in), std::move(sink), api, name, apiName_ + ": " + name, std::move(callback));
  raw->setCallback(&RtInput::OnMessage, input.get());
  raw->openPort(static_cast<unsigned>(index), "input");
  if (sinkSeen->failed || !raw->isPortOpen()) {
    error = sinkSeen->failed ? sinkSeen->text : DeviceGoneText(apiName_ + ": " + name);
    return nullptr;
  }
  return input;
}

}  // namespace midi
