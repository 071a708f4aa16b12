// Cost of SendShortMsg, the path of every note: to the built-in synthesizer, to a JACK port,
// with Recording on (silent and not). Prints microseconds per message; the target is < 20 us.
#include <RtMidi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "common/Clock.h"
#include "common/ScriptedHost.h"
#include "midi/Midi.h"
#include "midi/MidiBackend.h"
#include "midi/RecorderBackend.h"
#include "midi/rtmidi/RtMidiBackend.h"
#include "midi/synth/SynthBackend.h"
#include "record/MidiFileWriter.h"

namespace {

using Us = std::chrono::duration<double, std::micro>;

struct Figures {
  double mean = 0, p99 = 0, max = 0;
};

// Sends `count` note messages in bursts; between bursts `idle` runs untimed (rendering audio,
// letting the JACK period drain its buffer), as the player's waits would.
template <class Idle>
Figures Measure(midi::State& s, int count, int burst, Idle idle) {
  std::vector<double> times;
  times.reserve(count);
  for (int i = 0; i < count; ++i) {
    s.MsgStatus = (i & 1) ? 0x80 : 0x90;
    s.MsgData1 = 48 + (i / 2) % 36;
    s.MsgData2 = 90;
    const auto start = std::chrono::steady_clock::now();
    midi::SendShortMsg(s);
    times.push_back(Us(std::chrono::steady_clock::now() - start).count());
    if ((i + 1) % burst == 0) idle();
  }
  Figures f;
  for (double t : times) f.mean += t;
  f.mean /= times.size();
  std::sort(times.begin(), times.end());
  f.p99 = times[times.size() * 99 / 100];
  f.max = times.back();
  return f;
}

void Print(const char* what, const Figures& f, int count) {
  std::printf("%-44s %8d msgs  mean %7.3f us  p99 %7.3f us  max %8.3f us\n", what, count, f.mean, f.p99, f.max);
}

}  // namespace

int main() {
  tz::SteadyClock clock;
  tz::ScriptedHost host;
  constexpr int kCount = 100000;

  {  // the recorder: the cost of the layer alone
    midi::MidiSystem system;
    system.AddBackend(std::make_unique<midi::RecorderBackend>(clock));
    midi::State s;
    s.System = &system, s.Clock = &clock, s.Host = &host, s.MidiOutDevice = 0;
    midi::MidiOutPort(s, "open");
    Print("recorder backend (layer only)", Measure(s, kCount, kCount, [] {}), kCount);
  }

  {  // built-in synth; no audio device here, so it renders 5 ms of samples between bursts
    midi::SynthOptions options;
    options.audio = false;
    midi::MidiSystem system;
    auto backend = std::make_unique<midi::SynthBackend>(options);
    system.SetDefaultOutput(backend.get(), 0);
    system.AddBackend(std::move(backend));
    midi::State s;
    s.System = &system, s.Clock = &clock, s.Host = &host, s.MidiOutDevice = midi::kMidiMapper;
    midi::MidiOutPort(s, "open");
    if (!s.MidiOutHandle) {
      std::printf("built-in synth: did not open (%s)\n", host.MessageTexts().back().c_str());
    } else {
      auto* synth = static_cast<midi::SynthOutput*>(s.MidiOutHandle.get());
      std::vector<float> samples;
      Print("built-in synth (FluidSynth, rendering)",
            Measure(s, kCount, 20, [&] { synth->RenderSamples(samples, 240); }), kCount);

      tz::ScriptedHost recHost;
      const auto path = (std::filesystem::temp_directory_path() / "tz_bench_rec.mid").string();
      record::MidiFileWriter writer(path);
      s.Midifile1 = &writer;
      s.Recording = true;
      s.RecordTicksPerMs = 0.2f;
      s.RecordLastTime = static_cast<int32_t>(clock.timeGetTime());
      Print("Recording on, to the synth as well", Measure(s, kCount, 20, [&] { synth->RenderSamples(samples, 240); }),
            kCount);
      s.RecordSilent = true;
      Print("Recording on, RecordSilent", Measure(s, kCount, kCount, [] {}), kCount);
      std::string error;
      writer.Finish(error);
      std::filesystem::remove(path);
    }
  }

  {  // a JACK port: a sink client of our own stands for the device
    std::string error;
    auto backend = midi::RtMidiBackend::Create("jack", error);
    if (!backend) {
      std::printf("JACK port: skipped, no server (%s)\n", error.c_str());
      return 0;
    }
    RtMidiIn sink(RtMidi::UNIX_JACK, "tz_bench_sink");
    sink.setCallback([](double, std::vector<unsigned char>*, void*) {}, nullptr);  // drain, don't queue
    sink.openVirtualPort("in");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    midi::MidiSystem system;
    system.AddBackend(std::move(backend));
    midi::State s;
    s.System = &system, s.Clock = &clock, s.Host = &host, s.MidiOutDevice = -2;
    const auto outputs = system.Outputs();
    for (size_t i = 0; i < outputs.size(); ++i)
      if (outputs[i].name == "JACK: tz_bench_sink:in") s.MidiOutDevice = static_cast<int>(i);
    midi::MidiOutPort(s, "open");
    if (!s.MidiOutHandle) {
      std::printf("JACK port: did not open\n");
      return 0;
    }
    constexpr int kJackCount = 20000;
    // 100 messages, then one JACK period (256 frames at 48 kHz) so the ring buffer drains.
    Print("JACK port (RtMidi)",
          Measure(s, kJackCount, 100, [] { std::this_thread::sleep_for(std::chrono::milliseconds(6)); }), kJackCount);
    midi::MidiOutPort(s, "close");
  }
  return 0;
}
